// The cost of building and submitting a busy frame's batches: outlines of a crowded
// arena, glow streaks, stars, walls, a screen of text and a handful of floating texts,
// closed and drawn slot by slot. It runs without a graphics system, so the figure is the
// title's own work on the CPU; the GPU's share is not in it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "game/core/title_data.h"
#include "game/display/display_startup.h"
#include "game/display/floating_texts.h"
#include "game/display/glow_targets.h"
#include "game/display/primitives.h"
#include "game/display/quad_batch.h"
#include "game/display/shape_outline.h"
#include "game/display/text.h"

namespace starvane {
namespace {

constexpr int kObjects = 600;
constexpr int kSidesPerObject = 8;
constexpr int kShards = 400;
constexpr int kStars = 512;
constexpr int kTextLines = 24;

void SetUpDisplay() {
  static const bool ready = [] {
    std::ifstream file(STARVANE_TITLE_IMAGE, std::ios::binary);
    static const std::vector<uint8_t> image(std::istreambuf_iterator<char>(file), {});
    const TitleData data(image);
    InitRenderResources(data, VideoModeInfo{}, STARVANE_GAME_DATA);
    InitFont(data);
    CreateRenderTargets();
    return true;
  }();
  benchmark::DoNotOptimize(ready);
}

void BuildBusyFrame() {
  ResetBatches();
  QuadBatchBeginSlot(ObjectBatch());
  QuadBatchBeginSlot(ObjectGlowBatch());
  const Colour c{0.3f, 0.9f, 1.0f, 1.0f}, glow{0.3f, 0.9f, 1.0f, 0.4f};
  for (int i = 0; i < kObjects; ++i) {
    const float x = float(i % 30) * 32.0f - 480.0f, y = float(i / 30) * 32.0f - 320.0f;
    for (int s = 0; s < kSidesPerObject; ++s) {
      const float a0 = 0.785f * float(s), a1 = 0.785f * float(s + 1);
      DrawObjectShape(x + 12 * std::cos(a0), y + 12 * std::sin(a0), x + 12 * std::cos(a1),
                      y + 12 * std::sin(a1), glow, glow, c);
    }
  }
  for (int i = 0; i < kShards; ++i) {
    DrawGlowSegment({float(i), float(-i)}, {3.0f, 1.0f}, c, 0.5f / 3.2f, 1.0f);
  }
  QuadBatchCloseSlot(ObjectGlowBatch());
  QuadBatchCloseSlot(ObjectBatch());
  QuadBatchFlushAll(ObjectGlowBatch());

  QuadBatchBeginSlot(StarBatch());
  for (int i = 0; i < kStars; ++i) {
    const float x = float((i * 211) % 1280), y = float((i * 97) % 720);
    DrawSprite(x, y, x + 1.0f, y + 1.5f, c);
    DrawSprite(x, y, x + 0.5f, y + 0.5f, c);
  }
  QuadBatchFlushSlot(StarBatch());

  QuadBatchBeginSlot(LineBatch());
  for (int i = 0; i < 64; ++i) {
    DrawLine(-495.0f, float(i) * 10.0f, 495.0f, float(i) * 10.0f, 1.0f, 0.0f, c);
  }
  QuadBatchFlushSlot(LineBatch());

  for (int i = 0; i < 8; ++i) {
    AddScorePopup({float(i) * 40.0f, 0.0f}, 50 * i);
  }
  UpdateFloatingTexts();
  DrawFloatingTexts();

  QuadBatchBeginSlot(FrontEndBatch());
  for (int i = 0; i < kTextLines; ++i) {
    DrawTextfLeft(40.0f, 20.0f + 28.0f * float(i), 12.0f, 24.0f, c, "SCORE {} BEST {}",
                  FormatNumber(1234567 + i), FormatNumber(98765432));
  }
  QuadBatchCloseSlot(FrontEndBatch());
  QuadBatchFlushAll(FrontEndBatch());
  QuadBatchFlushAll(ObjectBatch());
}

void BM_BusyFrameBatches(benchmark::State& state) {
  SetUpDisplay();
  for (auto _ : state) {
    BuildBusyFrame();
  }
  state.counters["object_slots"] = ObjectGlowBatch().slotsUsed;
}
BENCHMARK(BM_BusyFrameBatches)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace starvane
