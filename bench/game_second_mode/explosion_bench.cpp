// The second mode's worst frame: the craft's final explosion makes 6,000 shards at once
// (ten debris calls and ten bursts of 150), then every shard is stepped and drawn as a
// streak each frame while it fades. It runs without a graphics system, so the figures are
// the title's own work on the CPU.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "game/core/random.h"
#include "game/core/title_data.h"
#include "game/display/display_startup.h"
#include "game/display/glow_targets.h"
#include "game/display/quad_batch.h"
#include "game/second_mode/entity_drawing.h"
#include "game/second_mode/entity_step.h"
#include "game/second_mode/second_mode_tuning.h"
#include "game/second_mode/shards.h"
#include "game/second_mode/world_state.h"

namespace starvane {
namespace {

constexpr int kExplosionCalls = 10;
constexpr int kExplosionCount = 150;
constexpr float kDebrisSpeed = 6.0f;

void SetUp() {
  static const bool ready = [] {
    std::ifstream file(STARVANE_TITLE_IMAGE, std::ios::binary);
    static const std::vector<uint8_t> image(std::istreambuf_iterator<char>(file), {});
    const TitleData data(image);
    InitRenderResources(data, VideoModeInfo{}, STARVANE_GAME_DATA);
    CreateRenderTargets();
    SetRandomTuning(BindRandomTuning(data));
    SetSecondModeTuning(BindSecondModeTuning(data, true));
    WorldFrameStep = 1.0f / 60.0f;
    WorldDrawScale = 1.0f;
    return true;
  }();
  benchmark::DoNotOptimize(ready);
}

void Explode() {
  Shard centre;
  for (int i = 0; i < kExplosionCalls; ++i) {
    SpawnDebris(centre.position, kExplosionCount, kDebrisSpeed);
    SpawnBurst(centre, kExplosionCount, kDebrisSpeed);
  }
}

void DrawFrame() {
  ResetBatches();
  QuadBatchBeginSlot(ObjectBatch());
  QuadBatchBeginSlot(ObjectGlowBatch());
  DrawShards();
  QuadBatchFlushAll(ObjectBatch());
  QuadBatchFlushAll(ObjectGlowBatch());
}

// The frame the explosion happens in: 6,000 shards made, stepped and drawn.
void BM_ExplosionFrame(benchmark::State& state) {
  SetUp();
  EntityLists& lists = GetEntityLists();
  for (auto _ : state) {
    Explode();
    UpdateAndCollideEntities(lists);
    DrawFrame();
    state.PauseTiming();
    ClearEntityLists(lists);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kExplosionCalls * kExplosionCount * 4);
}
BENCHMARK(BM_ExplosionFrame)->Unit(benchmark::kMillisecond);

// A later frame of the same explosion: only stepping and drawing.
void BM_ExplosionFadeFrame(benchmark::State& state) {
  SetUp();
  EntityLists& lists = GetEntityLists();
  ClearEntityLists(lists);
  Explode();
  for (auto _ : state) {
    UpdateAndCollideEntities(lists);
    DrawFrame();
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
