// The particle update of a full pool: 16,384 long-lived particles, a tenth of them
// outside the arena (spray that ignores the walls), the rest moving and bouncing inside.
// It runs without a graphics system, so the figure is the update's own work on the CPU:
// ageing, moving, colouring and writing the 12 vertices of every particle. The pulls of the
// most wells an update gathers are measured apart, on each path the processor has.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/game_effects/bench_setup.h"
#include "game/core/arena.h"
#include "game/core/frame_step.h"
#include "game/core/title_data.h"
#include "game/effects/effects.h"
#include "game/effects/effects_tuning.h"
#include "game/effects/particle_pulls.h"
#include "game/effects/particles.h"
#include "game/effects/simd_path.h"

namespace starvane {
namespace {

void SetUpPool() {
  static const bool ready = [] {
    const std::vector<uint8_t> image = ReadBenchTitleImage();
    const TitleData data(image);
    SetArenaTuning(BindArenaTuning(data));
    SetParticleTuning(BindParticleTuning(data));
    SetFrameStep(1.0f / 60.0f);
    return MakeParticlePool(BenchDevice());
  }();
  benchmark::DoNotOptimize(ready);
}

// Every update starts from the same full pool: left alone, slowed particles turn faint
// and die within a few seconds of updates.
void BM_UpdateFullPool(benchmark::State& state) {
  SetUpPool();
  FillParticlePool();
  const std::vector<Particle> start(ParticlePool(), ParticlePool() + kParticlePoolSize);
  for (auto _ : state) {
    state.PauseTiming();
    const Point2 still{};
    const Colour white{1.0f, 1.0f, 1.0f, 1.0f};
    while (ParticleCount() < kParticlePoolSize) {
      AddParticle(&still, &still, &white, 0);
    }
    std::copy(start.begin(), start.end(), ParticlePool());
    state.ResumeTiming();
    UpdateParticles();
  }
  // Each of a particle's 12 vertices gets its position and colour: 6 of its 8 floats.
  constexpr double kWrittenPerVertex = 6.0 * sizeof(float);
  const double bytes = double(ParticleCount()) * 12.0 * kWrittenPerVertex;
  state.counters["particles"] = double(ParticleCount());
  state.counters["vertex_bytes_per_update"] = bytes;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_UpdateFullPool)->Unit(benchmark::kMillisecond);

// 32 attraction and 32 repulsion points and 16 sweeping deflectors spread over the arena,
// on the full pool; the argument is the path.
void BM_PullsFullPool(benchmark::State& state) {
  const auto path = static_cast<SimdPath>(state.range(0));
  if (!SimdPathAvailable(path)) {
    state.SkipWithError("this processor lacks the path");
    return;
  }
  SetUpPool();
  FillParticlePool();
  const ParticlePullTuning tuning = BindParticlePullTuning(TitleData(ReadBenchTitleImage()));
  ParticleWells wells;
  const ArenaTuning& arena = GetArenaTuning();
  for (int32_t k = 0; k < kParticleWellCapacity; ++k) {
    const float t = float(k) / float(kParticleWellCapacity);
    const Point2 at{(t - 0.5f) * arena.halfWidth, 0.5f * arena.halfHeight * std::sin(7.0f * t)};
    wells.attraction[wells.attractionCount++] = at;
    wells.repulsion[wells.repulsionCount++] = {-at.x, -at.y, tuning.hitRepel};
    if (k % 2 == 0) {
      wells.sweeps.push_back({at.y, at.x, std::cos(7.0f * t), std::sin(7.0f * t)});
    }
  }
  const std::vector<Particle> start(ParticlePool(), ParticlePool() + kParticlePoolSize);
  std::vector<Particle> pool = start;
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(start.begin(), start.end(), pool.begin());
    state.ResumeTiming();
    ApplyParticlePulls(path, pool.data(), kParticlePoolSize, wells, tuning, 1.0f / 60.0f);
    benchmark::DoNotOptimize(pool.data());
  }
  state.counters["terms_per_particle"] =
      double(wells.attractionCount + wells.repulsionCount) + double(wells.sweeps.size());
}
BENCHMARK(BM_PullsFullPool)
    ->Arg(int(SimdPath::kScalar))
    ->Arg(int(SimdPath::kAvx2))
    ->Arg(int(SimdPath::kAvx512))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace starvane
