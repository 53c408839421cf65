// The craft's final explosion on its own: it makes 6,000 shards at once
// (ten debris calls and ten bursts of 150), then every shard is stepped and drawn as a
// streak each frame while it fades. It runs without a graphics system, so the figures are
// the title's own work on the CPU.
#include <benchmark/benchmark.h>

#include "bench/game_second_mode/bench_world.h"
#include "game/second_mode/entity_drawing.h"
#include "game/second_mode/entity_lists.h"
#include "game/second_mode/entity_step.h"
#include "game/second_mode/shards.h"

namespace starvane {
namespace {

constexpr int kExplosionCalls = 10;
constexpr int kExplosionCount = 150;
constexpr float kDebrisSpeed = 6.0f;

void Explode() {
  Shard centre;
  for (int i = 0; i < kExplosionCalls; ++i) {
    SpawnDebris(centre.position, kExplosionCount, kDebrisSpeed);
    SpawnBurst(centre, kExplosionCount, kDebrisSpeed);
  }
}

// The frame the explosion happens in: 6,000 shards made, stepped and drawn.
void BM_ExplosionFrame(benchmark::State& state) {
  bench::SetUpBenchWorld();
  EntityLists& lists = GetEntityLists();
  for (auto _ : state) {
    Explode();
    UpdateAndCollideEntities(lists);
    bench::DrawIntoObjectBatches(&DrawShards);
    state.PauseTiming();
    ClearEntityLists(lists);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kExplosionCalls * kExplosionCount * 4);
}
BENCHMARK(BM_ExplosionFrame)->Unit(benchmark::kMillisecond);

// A later frame of the same explosion: only stepping and drawing.
void BM_ExplosionFadeFrame(benchmark::State& state) {
  bench::SetUpBenchWorld();
  EntityLists& lists = GetEntityLists();
  ClearEntityLists(lists);
  Explode();
  for (auto _ : state) {
    UpdateAndCollideEntities(lists);
    bench::DrawIntoObjectBatches(&DrawShards);
    state.PauseTiming();
    for (Entity* e = lists.shards.head; e != nullptr; e = e->next) {
      e->flags &= ~FlagDead;  // keep the full load every frame
    }
    state.ResumeTiming();
  }
  ClearEntityLists(lists);
}
BENCHMARK(BM_ExplosionFadeFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace starvane
