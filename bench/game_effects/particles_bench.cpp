// The particle update of a full pool: 16,384 long-lived particles, a tenth of them
// outside the arena (spray that ignores the walls), the rest moving and bouncing inside.
// It runs without a graphics system, so the figure is the update's own work on the CPU:
// ageing, moving, colouring and writing the 12 vertices of every particle.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/game_effects/bench_setup.h"
#include "game/core/arena.h"
#include "game/core/frame_step.h"
#include "game/core/title_data.h"
#include "game/effects/effects.h"
#include "game/effects/effects_tuning.h"
#include "game/effects/particles.h"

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

}  // namespace
}  // namespace starvane
