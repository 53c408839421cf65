// The first mode's world step under load, without a graphics system, so the figures are
// the title's own work on the CPU.
//
// Swarm: 200 Seekers clustered round the ship, 100 Hoppers, 40 ShotEvaders and 60 shots in
// flight; one world step (director, purge, ship and object ticks, collisions) and the
// drawing of the objects, each part timed on its own (mean and 99th percentile, in
// microseconds).
//
// Bomb: a bomb dropped among 500 Hoppers; every frame of the blast's life is stepped and
// the worst one is the figure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/game_objects/bench_world.h"
#include "game/display/quad_batch.h"
#include "game/effects/effects.h"
#include "game/objects/bomb_blast.h"
#include "game/objects/hopper.h"
#include "game/objects/object_world.h"
#include "game/objects/player_ship.h"
#include "game/objects/projectile.h"
#include "game/objects/seekers.h"
#include "game/objects/shot_evader.h"
#include "game/objects/spawn_director.h"

namespace starvane {
namespace {

void BuildSwarm() {
  ObjectWorld& world = GetObjectWorld();
  world.DeleteAllObjects();
  PlayerShip* ship = MakeBenchShip();
  for (int32_t k = 0; k < 200; ++k) {
    Materialise(*world.Make<Seeker>(Spiral(k, 200, 150.0f)));
  }
  for (int32_t k = 0; k < 100; ++k) {
    Materialise(*world.Make<Hopper>(Spiral(k, 100, 300.0f, 200.0f, 0.0f)));
  }
  for (int32_t k = 0; k < 40; ++k) {
    Materialise(*world.Make<ShotEvader>(Spiral(k, 40, 250.0f, -200.0f, 0.0f)));
  }
  for (int32_t k = 0; k < 60; ++k) {
    const Point2 from = Spiral(k, 60, 200.0f);
    const float angle = std::atan2(from.y, from.x);
    SpawnProjectile(ship, &from, &ship->velocity, angle, 1.0f, k % 3);
  }
  GetSpawnDirectorState() = SpawnDirectorState{.clock = 50.0f, .countdown = 1.0f};
}

void BM_SwarmWorldStep(benchmark::State& state) {
  SetUpBenchWorld();
  WorldFramePhases phases;
  for (auto _ : state) {
    state.PauseTiming();
    BuildSwarm();
    ResetBatches();
    state.ResumeTiming();
    TimedWorldFrame(phases);
  }
  phases.Report(state);
}
BENCHMARK(BM_SwarmWorldStep)->Iterations(400)->Unit(benchmark::kMicrosecond);

void BM_BombOverHoppersWorstFrame(benchmark::State& state) {
  SetUpBenchWorld();
  ObjectWorld& world = GetObjectWorld();
  std::vector<double> worst;
  for (auto _ : state) {
    state.PauseTiming();
    world.DeleteAllObjects();
    PlayerShip* ship = MakeBenchShip();
    for (int32_t k = 0; k < 500; ++k) {
      Materialise(*world.Make<Hopper>(Spiral(k, 500, 450.0f)));
    }
    state.ResumeTiming();
    BenchClock::time_point mark = BenchClock::now();
    world.Make<BombBlast>(ship->position, ship);
    double frame = MicrosSince(mark);
    double worstFrame = frame;
    while (!world.list(ListId::kBombBlasts).Empty()) {
      world.PurgeDeadObjects();
      world.TickPlayers();
      world.TickOthers();
      CollideProjectiles();
      UpdateParticles();
      worstFrame = std::max(worstFrame, MicrosSince(mark));
    }
    worst.push_back(worstFrame);
  }
  ReportSamples(state, "worst_frame", worst);
}
BENCHMARK(BM_BombOverHoppersWorstFrame)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace starvane
