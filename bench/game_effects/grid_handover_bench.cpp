// The kick-to-done round trip of the grid worker on real guest threads: the start signal,
// the worker waking and stepping a grid at rest with nothing over it, the done signal and
// the wait returning. The worker's own timing of its step is taken out of each round trip,
// which leaves what the hand-over itself costs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/game_effects/bench_setup.h"
#include "console/kernel/clock.h"
#include "console/kernel/events.h"
#include "game/core/title_data.h"
#include "game/effects/background_drawing.h"
#include "game/effects/effects.h"
#include "game/effects/grid.h"
#include "game/effects/grid_tuning.h"
#include "game/effects/grid_worker.h"

namespace starvane {
namespace {

void SetUpWorker() {
  static const bool ready = [] {
    const std::vector<uint8_t> image = ReadBenchTitleImage();
    SetGridTuning(BindGridTuning(TitleData(image)));
    const bool made = MakeGrid(BenchDevice());
    StartBenchGridWorker();
    return made;
  }();
  benchmark::DoNotOptimize(ready);
}

void BM_GridKickToDone(benchmark::State& state) {
  SetUpWorker();
  uint64_t stepTicks = 0;
  uint64_t frequency = 0;
  std::chrono::steady_clock::duration roundTrips{};
  RunOnGuestThread([&] {
    console::kernel::QueryPerformanceFrequency(&frequency);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
      console::kernel::SetEvent(GetGridStartEvent());
      WaitForGridStep();
      stepTicks += GetGridStepTicks();
    }
    roundTrips = std::chrono::steady_clock::now() - start;
  });
  const double stepSeconds = double(stepTicks) / double(frequency);
  const double roundTripSeconds = std::chrono::duration<double>(roundTrips).count();
  state.counters["step_ms"] =
      benchmark::Counter(stepSeconds * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["handover_us"] = benchmark::Counter((roundTripSeconds - stepSeconds) * 1e6,
                                                     benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GridKickToDone)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace starvane
