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
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "game/core/arena.h"
#include "game/core/controllers.h"
#include "game/core/frame_step.h"
#include "game/core/game_flow_state.h"
#include "game/core/random.h"
#include "game/core/strings.h"
#include "game/display/display_device.h"
#include "game/display/display_startup.h"
#include "game/display/floating_texts.h"
#include "game/display/quad_batch.h"
#include "game/effects/effects.h"
#include "game/effects/effects_tuning.h"
#include "game/effects/particles.h"
#include "game/objects/bomb_blast.h"
#include "game/objects/hopper.h"
#include "game/objects/object_drawing.h"
#include "game/objects/object_tuning.h"
#include "game/objects/object_world.h"
#include "game/objects/player_ship.h"
#include "game/objects/projectile.h"
#include "game/objects/seekers.h"
#include "game/objects/shot_evader.h"
#include "game/objects/spawn_director.h"
#include "game/objects/spawn_tuning.h"

namespace starvane {
namespace {

using Clock = std::chrono::steady_clock;

constexpr float kForever = 1.0e9f;

void SetUpWorld() {
  static const bool ready = [] {
    std::ifstream file(STARVANE_TITLE_IMAGE, std::ios::binary);
    static const std::vector<uint8_t> image(std::istreambuf_iterator<char>(file), {});
    const TitleData data(image);
    SetRandomTuning(BindRandomTuning(data));
    SetArenaTuning(BindArenaTuning(data));
    SetStringTables(BindStringTables(data));
    InitRenderResources(data, VideoModeInfo{}, STARVANE_GAME_DATA);
    InitFont(data);
    SetParticleTuning(BindParticleTuning(data));
    SetEmitterTuning(BindEmitterTuning(data));
    MakeParticlePool(GetDevice());
    SetFrameStep(1.0f / 60.0f);
    SetObjectTuning(BindObjectTuning(data));
    SetSpawnTuning(BindSpawnTuning(data));
    InitControllers();
    GameFlowState& flow = GetGameFlowState();
    flow.gameState = GameState::Playing;
    flow.playingController = 0;
    return GetObjectWorld().InitGrids();
  }();
  benchmark::DoNotOptimize(ready);
}

// A live ship at the centre that nothing can kill.
PlayerShip* MakeShip() {
  auto* ship = GetObjectWorld().Make<PlayerShip>(Point2{0.0f, 0.0f});
  ship->flags &= ~kSpawning;
  ship->spawnIn = 1.0f;
  ship->invulnerableTime = kForever;
  return ship;
}

// A point `k` of `count` on a spiral of `radius` round (cx, cy).
Point2 Spiral(int32_t k, int32_t count, float radius, float cx = 0.0f, float cy = 0.0f) {
  const float t = static_cast<float>(k) / static_cast<float>(count);
  const float r = radius * (0.2f + 0.8f * t);
  const float a = static_cast<float>(k) * 2.39996f;
  return Point2{cx + r * std::cos(a), cy + r * std::sin(a)};
}

template <typename T>
void Materialised(T* object) {
  object->flags &= ~kSpawning;
  object->spawnIn = 1.0f;
}

void BuildSwarm() {
  ObjectWorld& world = GetObjectWorld();
  world.DeleteAllObjects();
  PlayerShip* ship = MakeShip();
  for (int32_t k = 0; k < 200; ++k) {
    Materialised(world.Make<Seeker>(Spiral(k, 200, 150.0f)));
  }
  for (int32_t k = 0; k < 100; ++k) {
    Materialised(world.Make<Hopper>(Spiral(k, 100, 300.0f, 200.0f, 0.0f)));
  }
  for (int32_t k = 0; k < 40; ++k) {
    Materialised(world.Make<ShotEvader>(Spiral(k, 40, 250.0f, -200.0f, 0.0f)));
  }
  for (int32_t k = 0; k < 60; ++k) {
    const Point2 from = Spiral(k, 60, 200.0f);
    const float angle = std::atan2(from.y, from.x);
    SpawnProjectile(ship, &from, &ship->velocity, angle, 1.0f, k % 3);
  }
  GetSpawnDirectorState() = SpawnDirectorState{.clock = 50.0f, .countdown = 1.0f};
}

struct Phases {
  std::vector<double> director, purge, ticks, collisions, draw, total;
};

double MicrosSince(Clock::time_point& mark) {
  const Clock::time_point now = Clock::now();
  const double us = std::chrono::duration<double, std::micro>(now - mark).count();
  mark = now;
  return us;
}

void Report(benchmark::State& state, const char* name, std::vector<double>& samples) {
  double sum = 0.0;
  for (double s : samples) {
    sum += s;
  }
  std::sort(samples.begin(), samples.end());
  const size_t p99 = std::min(samples.size() - 1, samples.size() * 99 / 100);
  state.counters[std::string(name) + "_mean_us"] = sum / static_cast<double>(samples.size());
  state.counters[std::string(name) + "_p99_us"] = samples[p99];
}

void BM_SwarmWorldStep(benchmark::State& state) {
  SetUpWorld();
  ObjectWorld& world = GetObjectWorld();
  Phases phases;
  for (auto _ : state) {
    state.PauseTiming();
    BuildSwarm();
    ResetBatches();
    state.ResumeTiming();
    Clock::time_point mark = Clock::now();
    const Clock::time_point start = mark;
    UpdateSpawnDirector();
    phases.director.push_back(MicrosSince(mark));
    world.PurgeDeadObjects();
    phases.purge.push_back(MicrosSince(mark));
    world.TickPlayers();
    world.TickOthers();
    phases.ticks.push_back(MicrosSince(mark));
    CollideProjectiles();
    CollidePickupsWithPlayers();
    phases.collisions.push_back(MicrosSince(mark));
    QuadBatchBeginSlot(ObjectBatch());
    QuadBatchBeginSlot(ObjectGlowBatch());
    DrawObjectLists();
    QuadBatchCloseSlot(ObjectGlowBatch());
    QuadBatchCloseSlot(ObjectBatch());
    phases.draw.push_back(MicrosSince(mark));
    phases.total.push_back(std::chrono::duration<double, std::micro>(mark - start).count());
  }
  Report(state, "director", phases.director);
  Report(state, "purge", phases.purge);
  Report(state, "ticks", phases.ticks);
  Report(state, "collisions", phases.collisions);
  Report(state, "draw", phases.draw);
  Report(state, "step", phases.total);
}
BENCHMARK(BM_SwarmWorldStep)->Iterations(400)->Unit(benchmark::kMicrosecond);

void BM_BombOverHoppersWorstFrame(benchmark::State& state) {
  SetUpWorld();
  ObjectWorld& world = GetObjectWorld();
  std::vector<double> worst;
  for (auto _ : state) {
    state.PauseTiming();
    world.DeleteAllObjects();
    PlayerShip* ship = MakeShip();
    for (int32_t k = 0; k < 500; ++k) {
      Materialised(world.Make<Hopper>(Spiral(k, 500, 450.0f)));
    }
    state.ResumeTiming();
    Clock::time_point mark = Clock::now();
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
  Report(state, "worst_frame", worst);
}
BENCHMARK(BM_BombOverHoppersWorstFrame)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace starvane
