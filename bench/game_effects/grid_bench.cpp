// The grid step at its worst: 32 pulling and 32 pushing attractors, a pushing and a
// materialising ship, a bomb blast and 500 shots, half of them crowded into four cells, all
// over the middle of the lattice. It runs the step alone, on the calling thread.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/game_effects/bench_setup.h"
#include "game/core/title_data.h"
#include "game/effects/grid.h"
#include "game/effects/grid_simulation.h"
#include "game/effects/grid_tuning.h"

namespace starvane {
namespace {

constexpr int kShots = 500;

void SetUpGrid() {
  static const bool ready = [] {
    const std::vector<uint8_t> image = ReadBenchTitleImage();
    SetGridTuning(BindGridTuning(TitleData(image)));
    return MakeGrid(BenchDevice());
  }();
  benchmark::DoNotOptimize(ready);
}

GridInfluences WorstInfluences() {
  GridInfluences in;
  in.Clear();
  for (int k = 0; k < kGridAttractorCapacity; ++k) {
    const float a = float(k) * 0.196f;
    in.AddPulling({300.0f * std::cos(a), 200.0f * std::sin(a), 1.5f});
    in.AddPushing({150.0f * std::cos(a), 100.0f * std::sin(a)});
  }
  in.hasPushingShip = in.hasSpawningShip = in.hasBomb = true;
  in.pushingShip = {20.0f, 10.0f};
  in.spawningShip = {-40.0f, 30.0f};
  in.bomb = {100.0f, -50.0f};
  // Shots by cell: half spread along a diagonal, half in the four cells around (16, 16).
  std::vector<std::vector<GridShot>> cells(kShotCellSide * kShotCellSide);
  auto cellOf = [](float c) { return (int32_t(c) >> kShotCellShift) & (kShotCellSide - 1); };
  for (int k = 0; k < kShots; ++k) {
    const bool crowded = k % 2 == 0;
    const float x = crowded ? float(k % 64) : float(k) * 1.9f - 475.0f;
    const float y = crowded ? float((k / 2) % 64) : float(k) * 1.25f - 310.0f;
    cells[cellOf(y) * kShotCellSide + cellOf(x)].push_back({x, y, 100.0f});
  }
  for (size_t c = 0; c < cells.size(); ++c) {
    in.cellStart[c] = uint32_t(in.shots.size());
    in.shots.insert(in.shots.end(), cells[c].begin(), cells[c].end());
  }
  in.cellStart.back() = uint32_t(in.shots.size());
  return in;
}

void BM_GridStepWorstCase(benchmark::State& state) {
  SetUpGrid();
  const GridInfluences in = WorstInfluences();
  for (auto _ : state) {
    StepGrid(GridPoints(), in, GetGridTuning());
    benchmark::ClobberMemory();
  }
  state.counters["points"] = double((kGridRows - 2) * (kGridColumns - 2));
  state.counters["shots"] = double(in.shots.size());
}
BENCHMARK(BM_GridStepWorstCase)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace starvane
