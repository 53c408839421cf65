// The late first-mode swarm under load, without a graphics system: about 900 actors (30
// chains, 100 Seekers, 40 Hoppers, 20 ShotEvaders, 10 shot deflectors showing their marks,
// 6 active attractors) with 60 shots and 100 shatter effects.
//
// Swarm: world step and object drawing frame after frame (the swarm is built anew every
// second of play); mean, 99th percentile and the worst frame, per part.
// Bomb: a bomb set off in the middle of the swarm; every frame of the blast's life with
// the particle update, the worst one and the mean.
// Last life: the ship loses its last life in the swarm; the frame of the explosion (every
// hostile explodes) and the frames after it while its particles fly.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/game_objects/bench_world.h"
#include "game/core/game_flow_state.h"
#include "game/display/quad_batch.h"
#include "game/effects/effects.h"
#include "game/objects/bomb_blast.h"
#include "game/objects/object_world.h"
#include "game/objects/player_ship.h"
#include "game/objects/seekers.h"

namespace starvane {
namespace {

constexpr int kFramesPerSwarm = 60;
constexpr int kFramesAfterLastLife = 60;

void StepWorldAndParticles() {
  StepObjects();
  UpdateParticles();
}

void BM_LateSwarmFrame(benchmark::State& state) {
  SetUpBenchWorld();
  WorldFramePhases phases;
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % kFramesPerSwarm == 0) {
      state.PauseTiming();
      BuildLateSwarm(LateSwarm{});
      state.counters["actors"] = ActorCount();
      state.ResumeTiming();
    }
    state.PauseTiming();
    ResetBatches();
    state.ResumeTiming();
    TimedWorldFrame(phases);
  }
  phases.Report(state);
}
BENCHMARK(BM_LateSwarmFrame)->Iterations(1200)->Unit(benchmark::kMicrosecond);

void BM_BombIntoLateSwarm(benchmark::State& state) {
  SetUpBenchWorld();
  ObjectWorld& world = GetObjectWorld();
  std::vector<double> frames;
  std::vector<double> worst;
  for (auto _ : state) {
    state.PauseTiming();
    PlayerShip* ship = BuildLateSwarm(LateSwarm{});
    state.ResumeTiming();
    BenchClock::time_point mark = BenchClock::now();
    world.Make<BombBlast>(ship->position, ship);
    double worstFrame = MicrosSince(mark);
    while (!world.list(ListId::kBombBlasts).Empty()) {
      StepWorldAndParticles();
      const double us = MicrosSince(mark);
      frames.push_back(us);
      worstFrame = std::max(worstFrame, us);
    }
    worst.push_back(worstFrame);
  }
  ReportSamples(state, "blast_frame", frames);
  ReportSamples(state, "worst_frame", worst);
}
BENCHMARK(BM_BombIntoLateSwarm)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_LastLifeExplosion(benchmark::State& state) {
  SetUpBenchWorld();
  std::vector<double> explosion;
  std::vector<double> after;
  for (auto _ : state) {
    state.PauseTiming();
    PlayerShip* ship = BuildLateSwarm(LateSwarm{});
    ship->invulnerableTime = 0.0f;
    ship->lives = 1;
    GetGameFlowState().gameOverTimer = 0.0f;
    Seeker* killer = GetObjectWorld().Make<Seeker>(ship->position);
    state.ResumeTiming();
    BenchClock::time_point mark = BenchClock::now();
    ship->OnTouchEnemy(*killer);
    StepWorldAndParticles();
    explosion.push_back(MicrosSince(mark));
    for (int i = 0; i < kFramesAfterLastLife; ++i) {
      StepWorldAndParticles();
      after.push_back(MicrosSince(mark));
    }
  }
  ReportSamples(state, "explosion_frame", explosion);
  ReportSamples(state, "after_frame", after);
}
BENCHMARK(BM_LastLifeExplosion)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace starvane
