/*
 * Prepares a game world for benchmarks, fills it with a repeatable swarm and times one frame of it
 * phase by phase. SetUpBenchWorld has to run first, as it binds the tunings and makes the device,
 * particle pool and grids that the objects rely on. BuildLateSwarm can then be called as often as
 * wanted, each time replacing the whole scene. TimedWorldFrame adds one sample per phase, and
 * ReportSamples turns the gathered samples into counters.
 */
#include "bench/game_objects/bench_world.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "game/core/arena.h"
#include "game/core/controllers.h"
#include "game/core/frame_step.h"
#include "game/core/game_flow_state.h"
#include "game/core/random.h"
#include "game/core/strings.h"
#include "game/display/display_device.h"
#include "game/display/display_startup.h"
#include "game/display/quad_batch.h"
#include "game/effects/effects_tuning.h"
#include "game/effects/particle_pulls.h"
#include "game/effects/particles.h"
#include "game/objects/attractor.h"
#include "game/objects/chain.h"
#include "game/objects/enemy_tuning.h"
#include "game/objects/hopper.h"
#include "game/objects/object_drawing.h"
#include "game/objects/object_tuning.h"
#include "game/objects/object_world.h"
#include "game/objects/projectile.h"
#include "game/objects/seekers.h"
#include "game/objects/shatter.h"
#include "game/objects/shot_deflector.h"
#include "game/objects/shot_evader.h"
#include "game/objects/spawn_director.h"
#include "game/objects/spawn_tuning.h"

namespace starvane {
namespace {

// Far longer than any run, so a timer set to it does not expire while frames are measured.
constexpr float kForever = 1.0e9f;
// A director clock past every tier and a countdown that keeps it from spawning.
constexpr SpawnDirectorState kLateDirector{.clock = 500.0f, .countdown = 1.0e6f};

const std::vector<uint8_t>& TitleImage() {
  // This is complete before BenchTitleData's own static is, so it is also destroyed later and the
  // bytes outlast the data bound to them.
  static const std::vector<uint8_t> image = [] {
    std::ifstream file(STARVANE_TITLE_IMAGE, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
  }();
  return image;
}

// Makes an object in the world and ends its spawning at once, so it acts from the first measured
// frame. The caller gets a plain pointer and does not own the object.
template <typename T, typename... Args>
T* MakeLive(Args&&... args) {
  T* object = GetObjectWorld().Make<T>(std::forward<Args>(args)...);
  Materialise(*object);
  return object;
}

}  // namespace

const TitleData& BenchTitleData() {
  static const TitleData data(TitleImage());
  return data;
}

void SetUpBenchWorld() {
  // The steps run once, on the first call, and their order matters: the data is bound before it is
  // used, and the particle pool is made on the display's device after the render resources are set
  // up.
  static const bool ready = [] {
    const TitleData& data = BenchTitleData();
    SetRandomTuning(BindRandomTuning(data));
    SetArenaTuning(BindArenaTuning(data));
    SetStringTables(BindStringTables(data));
    InitRenderResources(data, VideoModeInfo{}, STARVANE_GAME_DATA);
    InitFont(data);
    SetParticleTuning(BindParticleTuning(data));
    SetEmitterTuning(BindEmitterTuning(data));
    SetParticlePullTuning(BindParticlePullTuning(data));
    MakeParticlePool(GetDevice());
    SetFrameStep(1.0f / 60.0f);
    SetObjectTuning(BindObjectTuning(data));
    SetSpawnTuning(BindSpawnTuning(data));
    SetEnemyTuning(BindEnemyTuning(data));
    InitControllers();
    GameFlowState& flow = GetGameFlowState();
    flow.gameState = GameState::Playing;
    flow.playingController = 0;
    return GetObjectWorld().InitGrids();
  }();
  benchmark::DoNotOptimize(ready);
}

PlayerShip* MakeBenchShip() {
  auto* ship = MakeLive<PlayerShip>(Point2{0.0f, 0.0f});
  ship->invulnerableTime = kForever;
  return ship;
}

// Places point k of `count` on a spiral around (cx, cy), turning by the golden angle each time so
// that neighbours in k land far apart. With count 4 and radius 200 the distances are 40, 80, 120
// and 160; the full radius is never quite reached. `count` must not be 0.
Point2 Spiral(int32_t k, int32_t count, float radius, float cx, float cy) {
  const float t = static_cast<float>(k) / static_cast<float>(count);
  const float r = radius * (0.2f + 0.8f * t);
  const float a = static_cast<float>(k) * 2.39996f;
  return Point2{cx + r * std::cos(a), cy + r * std::sin(a)};
}

void Materialise(GameObject& object) {
  object.flags &= ~kSpawning;
  object.spawnIn = 1.0f;
}

// Clears the world before building, so pointers from an earlier call, the returned ship included,
// are no longer valid. The ship is made first because the shots need it as their owner.
PlayerShip* BuildLateSwarm(const LateSwarm& swarm) {
  ObjectWorld& world = GetObjectWorld();
  world.DeleteAllObjects();
  PlayerShip* ship = MakeBenchShip();
  for (int32_t k = 0; k < swarm.chains; ++k) {
    MakeLive<ChainHead>(Spiral(k, swarm.chains, 420.0f));
  }
  // A chain's body comes with its head: every segment acts from the first tick too.
  world.list(ListId::kChainSegments).ForEach<GameObject>([](GameObject& s) { Materialise(s); });
  for (int32_t k = 0; k < swarm.seekers; ++k) {
    MakeLive<Seeker>(Spiral(k, swarm.seekers, 200.0f));
  }
  for (int32_t k = 0; k < swarm.hoppers; ++k) {
    MakeLive<Hopper>(Spiral(k, swarm.hoppers, 250.0f, 200.0f, 0.0f));
  }
  for (int32_t k = 0; k < swarm.evaders; ++k) {
    MakeLive<ShotEvader>(Spiral(k, swarm.evaders, 250.0f, -200.0f, 0.0f));
  }
  for (int32_t k = 0; k < swarm.deflectors; ++k) {
    auto* deflector = MakeLive<ShotDeflector>(Spiral(k, swarm.deflectors, 300.0f));
    deflector->flashTimer = kForever;  // its mark shows the whole time
  }
  for (int32_t k = 0; k < swarm.attractors; ++k) {
    MakeLive<Attractor>(Spiral(k, swarm.attractors, 350.0f))->active = 1;
  }
  for (int32_t k = 0; k < swarm.shots; ++k) {
    const Point2 from = Spiral(k, swarm.shots, 220.0f);
    // The angle is the shot's own bearing from the arena's centre, so shots head outwards: one at
    // (0, 100) gets a quarter turn.
    const float angle = std::atan2(from.y, from.x);
    SpawnProjectile(ship, &from, &ship->velocity, angle, 1.0f, k % 3);
  }
  for (int32_t k = 0; k < swarm.shatters; ++k) {
    // The victim is a local, not made through the world, and is destroyed at the end of each pass,
    // so the effect can use it only while it is being constructed.
    Seeker victim(Spiral(k, swarm.shatters, 300.0f));
    world.Make<ShatterEffect>(victim, Point2{0.0f, 0.0f}, Point2{0.0f, 0.0f});
  }
  // Set again with every scene, since the director is updated in each timed frame.
  GetSpawnDirectorState() = kLateDirector;
  return ship;
}

int32_t ActorCount() {
  int32_t count = 0;
  GetObjectWorld().list(ListId::kActors).ForEach<GameObject>([&](GameObject&) { ++count; });
  return count;
}

// Each MicrosSince call moves `mark` on to the moment it read, so the phases follow one another
// without gaps. The total is taken from the last mark, not a new reading, and so equals the sum of
// the phases.
void TimedWorldFrame(WorldFramePhases& phases) {
  ObjectWorld& world = GetObjectWorld();
  BenchClock::time_point mark = BenchClock::now();
  const BenchClock::time_point start = mark;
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
  // Both slots must be open before the lists are drawn. Nothing is flushed here, so the phase
  // covers building the batches.
  QuadBatchBeginSlot(ObjectBatch());
  QuadBatchBeginSlot(ObjectGlowBatch());
  DrawObjectLists();
  QuadBatchCloseSlot(ObjectGlowBatch());
  QuadBatchCloseSlot(ObjectBatch());
  phases.draw.push_back(MicrosSince(mark));
  phases.total.push_back(std::chrono::duration<double, std::micro>(mark - start).count());
}

void WorldFramePhases::Report(benchmark::State& state) const {
  ReportSamples(state, "director", director);
  ReportSamples(state, "purge", purge);
  ReportSamples(state, "ticks", ticks);
  ReportSamples(state, "collisions", collisions);
  ReportSamples(state, "draw", draw);
  ReportSamples(state, "step", total);
}

// Returns the time since `mark` and moves `mark` to now, so that one variable can time a row of
// phases. A caller that needs the starting point must keep its own copy.
double MicrosSince(BenchClock::time_point& mark) {
  const BenchClock::time_point now = BenchClock::now();
  const double us = std::chrono::duration<double, std::micro>(now - mark).count();
  mark = now;
  return us;
}

// Takes the samples by value because it sorts them, which leaves the caller's list in frame order.
// An empty list adds no counters, which also avoids dividing by zero.
void ReportSamples(benchmark::State& state, const std::string& name, std::vector<double> samples) {
  if (samples.empty()) {
    return;
  }
  double sum = 0.0;
  for (double s : samples) {
    sum += s;
  }
  std::sort(samples.begin(), samples.end());
  // With 600 samples this is index 594, so five samples lie above it; with 100 or fewer it is the
  // largest one.
  const size_t p99 = std::min(samples.size() - 1, samples.size() * 99 / 100);
  state.counters[name + "_mean_us"] = sum / static_cast<double>(samples.size());
  state.counters[name + "_p99_us"] = samples[p99];
  state.counters[name + "_max_us"] = samples.back();
}

}  // namespace starvane
