// Whole frames of the second mode: UpdateGameWorld, then the shards and the entities
// drawn into the batches, without a graphics system. The worst frame is the last life
// lost in a full arena, with four warning wells near the craft; the steady frame is a busy
// arena mid-game. Both print the shards alive after the frame and the batch slots the
// drawing took (a frame has 256).
#include <benchmark/benchmark.h>

#include "bench/game_second_mode/bench_world.h"
#include "game/second_mode/craft.h"
#include "game/second_mode/entity_drawing.h"
#include "game/second_mode/entity_lists.h"
#include "game/second_mode/game_world.h"
#include "game/second_mode/gravity_well.h"
#include "game/second_mode/shards.h"
#include "game/second_mode/shots.h"
#include "game/second_mode/spawn_placement.h"
#include "game/second_mode/spawner.h"

namespace starvane {
namespace {

constexpr int kEnemies = 100;
constexpr int kShots = 50;
constexpr int kWells = 4;
constexpr int kSteadyShards = 2000;

// A craft at `at` with `lives` left and no shield; the spawner waits.
Craft* PlaceCraft(Point2 at, int32_t lives) {
  EntityLists& lists = GetEntityLists();
  ClearEntityLists(lists);
  ResetEntitySpawner();
  Craft* craft = new Craft;
  craft->position = at;
  craft->lives = lives;
  lists.craft = craft;
  AddEntity(lists, craft);
  return craft;
}

// Enemies of the three spawned kinds on a grid over the arena, settled.
void PlaceEnemies(int count) {
  for (int i = 0; i < count; ++i) {
    const Point2 at{-450.0f + 90.0f * static_cast<float>(i % 10),
                    -300.0f + 60.0f * static_cast<float>(i / 10)};
    SpawnEntityOfKind(i % 3, &at);
  }
}

// Shots fanning out from the centre.
void PlaceShots() {
  for (int i = 0; i < kShots; ++i) {
    auto* shot = new PlayerShot;
    shot->position = {static_cast<float>(i * 8 - 200), 20.0f};
    shot->velocity = {0.0f, 8.0f};
    AddEntity(shot);
  }
}

void SettleEnemies() {
  for (Entity* e = GetEntityLists().main.head; e != nullptr; e = e->next) {
    e->flags &= ~FlagMaterialising;
    e->materialise = 1.0f;
  }
}

// Activated wells at the warning mass around `centre`, within reach of each other.
void PlaceWarningWells(Point2 centre) {
  for (int i = 0; i < kWells; ++i) {
    const Point2 at{centre.x + (i % 2 == 0 ? -40.0f : 40.0f),
                    centre.y + (i / 2 == 0 ? -40.0f : 40.0f)};
    SpawnEntityOfKind(KindGravityWell, &at);
  }
  for (Entity* e = GetEntityLists().main.head; e != nullptr; e = e->next) {
    if (auto* well = dynamic_cast<GravityWell*>(e)) {
      well->activated = 1;
      well->mass = GravityWell::kWarningMass;
      well->radius = WellRadius(well->mass, 0.0f, true);
    }
  }
}

void DrawWorld() {
  DrawShards();
  DrawEntities();
}

size_t LiveShards() {
  size_t n = 0;
  for (const Entity* e = GetEntityLists().shards.head; e != nullptr; e = e->next) {
    n += (e->flags & FlagDead) == 0 ? 1 : 0;
  }
  return n;
}

void Report(benchmark::State& state, int32_t slots) {
  state.counters["live_shards"] = static_cast<double>(LiveShards());
  state.counters["batch_slots"] = slots;
}

// A chaser sits on the unshielded craft on its last life: the craft bursts, every enemy
// and shot bursts with it, and the wells swallow and burst into swarmers.
void BuildWorstFrame() {
  PlaceCraft({0.0f, 0.0f}, 1);
  const Point2 onCraft{0.0f, 0.0f};
  SpawnEntityOfKind(KindChaser, &onCraft);
  PlaceWarningWells({0.0f, 0.0f});
  PlaceEnemies(kEnemies - 1 - kWells);
  PlaceShots();
  SettleEnemies();
}

void BM_WorstFrame(benchmark::State& state) {
  bench::SetUpBenchWorld();
  int32_t slots = 0;
  for (auto _ : state) {
    state.PauseTiming();
    BuildWorstFrame();
    state.ResumeTiming();
    UpdateGameWorld();
    slots = bench::DrawIntoObjectBatches(&DrawWorld);
  }
  Report(state, slots);
  ClearEntityLists(GetEntityLists());
}
BENCHMARK(BM_WorstFrame)->Unit(benchmark::kMillisecond);

// The craft in a corner, out of reach, with a full arena of enemies, shots and shards.
void BuildSteadyFrame() {
  PlaceCraft({480.0f, 320.0f}, 3);
  PlaceEnemies(kEnemies);
  PlaceShots();
  SettleEnemies();
  Shard source;
  for (int i = 0; i < kSteadyShards / 100; ++i) {
    source.position = {static_cast<float>(i * 40 - 400), -100.0f};
    SpawnBurst(source, 100, 4.0f);
  }
}

void BM_SteadyFrame(benchmark::State& state) {
  bench::SetUpBenchWorld();
  int32_t slots = 0;
  for (auto _ : state) {
    state.PauseTiming();
    BuildSteadyFrame();
    state.ResumeTiming();
    UpdateGameWorld();
    slots = bench::DrawIntoObjectBatches(&DrawWorld);
  }
  Report(state, slots);
  ClearEntityLists(GetEntityLists());
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace starvane
