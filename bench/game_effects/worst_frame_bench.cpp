// The worst first-mode frame: the late swarm of about 900 actors with 64 active attractors
// and 16 shot deflectors showing their marks, a full pool of 16,384 live particles and a
// grid bent by all of it, played frame after frame as the title plays it: the world step
// kicks the grid worker, the main thread updates the particles and runs the render pass on
// the null device, and waits for the worker only where the render pass does.
//
// The main thread and the worker are measured apart: the main thread's work is its whole
// frame less the time it spent waiting; the worker's is its own step (its tick count).
// Figures: mean, 99th percentile and the worst frame per phase, and the most batch
// buffers a frame handed out (of 256). A typical mid-game frame runs the same way.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/game_effects/bench_setup.h"
#include "bench/game_objects/bench_world.h"
#include "console/kernel/clock.h"
#include "console/kernel/events.h"
#include "game/core/grid_step_guard.h"
#include "game/display/display_device.h"
#include "game/display/glow_targets.h"
#include "game/display/quad_batch.h"
#include "game/display/render_pass.h"
#include "game/effects/background_drawing.h"
#include "game/effects/effects.h"
#include "game/effects/effects_tuning.h"
#include "game/effects/grid.h"
#include "game/effects/grid_tuning.h"
#include "game/effects/particles.h"
#include "game/effects/star_field.h"
#include "game/objects/object_world.h"
#include "game/objects/spawn_director.h"

namespace starvane {
namespace {

// Every scene is played this long before it is built anew, and the first frames of the
// run bend the grid before anything is measured.
constexpr int kFramesPerScene = 120;
constexpr int kWarmUpFrames = 120;

constexpr LateSwarm kWorstScene{.deflectors = 16, .attractors = 64};
constexpr LateSwarm kMidGameScene{.chains = 2,
                                  .seekers = 40,
                                  .hoppers = 10,
                                  .evaders = 10,
                                  .deflectors = 2,
                                  .attractors = 2,
                                  .shots = 30,
                                  .shatters = 10};
constexpr int32_t kMidGameParticles = 3000;

BenchClock::time_point waitStart;
double waitedUs = 0.0;

// The render pass's wait for the worker, timed.
void TimedWaitForGridStep() {
  waitStart = BenchClock::now();
  WaitForGridStep();
  waitedUs = std::chrono::duration<double, std::micro>(BenchClock::now() - waitStart).count();
}

void SetUpFrame() {
  static const bool ready = [] {
    SetUpBenchWorld();
    const TitleData& data = BenchTitleData();
    SetStarFieldTuning(BindStarFieldTuning(data));
    ResetStarField();
    SetGridTuning(BindGridTuning(data));
    const bool made = MakeGrid(GetDevice());
    CreateRenderTargets();
    StartBenchGridWorker();
    RenderPassHooks hooks = TitleRenderPassHooks();
    hooks.waitForGridStep = &TimedWaitForGridStep;
    SetRenderPassHooks(hooks);
    return made;
  }();
  benchmark::DoNotOptimize(ready);
}

void BuildScene(const LateSwarm& scene, int32_t particles) {
  BuildLateSwarm(scene);
  for (int32_t k = 0; k < ParticleCount(); ++k) {
    ParticlePool()[k].life = 0.0f;  // the next update lets every one go
  }
  UpdateParticles();
  FillParticlePool(particles);
}

// Batch buffers the frame handed out: the ring's rest is drawn off until none is left.
int32_t BatchBuffersUsed() {
  int32_t left = 0;
  while (NextBatchBuffer() != nullptr) {
    ++left;
  }
  return kBatchRingSize - left;
}

struct FrameFigures {
  std::vector<double> world, particles, render, main, worker;
  int32_t peakBatchBuffers = 0;
  int32_t peakParticles = 0;
};

// One frame as the title plays it, timed.
void PlayFrame(FrameFigures& figures, uint64_t frequency) {
  waitedUs = 0.0;
  BenchClock::time_point mark = BenchClock::now();
  const BenchClock::time_point start = mark;
  UpdateSpawnDirector();
  StepObjects();
  SetGridStepInFlight(true);
  console::kernel::SetEvent(GetGridStartEvent());
  figures.world.push_back(MicrosSince(mark));
  UpdateParticles();
  figures.particles.push_back(MicrosSince(mark));
  figures.peakParticles = std::max(figures.peakParticles, ParticleCount());
  ResetFrameState();
  RenderFrame();
  figures.render.push_back(MicrosSince(mark) - waitedUs);
  figures.main.push_back(std::chrono::duration<double, std::micro>(mark - start).count() -
                         waitedUs);
  figures.worker.push_back(double(GetGridStepTicks()) * 1e6 / double(frequency));
  figures.peakBatchBuffers = std::max(figures.peakBatchBuffers, BatchBuffersUsed());
}

void RunScene(benchmark::State& state, const LateSwarm& scene, int32_t particles) {
  SetUpFrame();
  FrameFigures figures;
  RunOnGuestThread([&] {
    uint64_t frequency = 0;
    console::kernel::QueryPerformanceFrequency(&frequency);
    FrameFigures warmUp;
    BuildScene(scene, particles);
    for (int i = 0; i < kWarmUpFrames; ++i) {
      PlayFrame(warmUp, frequency);
    }
    int frame = 0;
    for (auto _ : state) {
      if (frame++ % kFramesPerScene == 0) {
        state.PauseTiming();
        BuildScene(scene, particles);
        state.counters["actors"] = ActorCount();
        state.ResumeTiming();
      }
      PlayFrame(figures, frequency);
    }
  });
  ReportSamples(state, "world", figures.world);
  ReportSamples(state, "particles", figures.particles);
  ReportSamples(state, "render", figures.render);
  ReportSamples(state, "main", figures.main);
  ReportSamples(state, "worker", figures.worker);
  state.counters["peak_batch_buffers"] = figures.peakBatchBuffers;
  state.counters["peak_particles"] = figures.peakParticles;
}

void BM_WorstFirstModeFrame(benchmark::State& state) {
  RunScene(state, kWorstScene, kParticlePoolSize);
}
BENCHMARK(BM_WorstFirstModeFrame)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MidGameFrame(benchmark::State& state) {
  RunScene(state, kMidGameScene, kMidGameParticles);
}
BENCHMARK(BM_MidGameFrame)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace starvane
