/*
 * Prepares the global state the second mode's benchmarks run on and wraps one drawing so that its
 * use of batch slots can be counted. The set-up must come first, since it creates the render
 * resources and binds the tunings. Its work happens once per process, so each benchmark can call
 * it at its start.
 */
#include "bench/game_second_mode/bench_world.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "game/core/control_settings.h"
#include "game/core/controllers.h"
#include "game/core/game_flow_state.h"
#include "game/core/random.h"
#include "game/core/title_data.h"
#include "game/display/display_startup.h"
#include "game/display/glow_targets.h"
#include "game/display/quad_batch.h"
#include "game/objects/object_tuning.h"
#include "game/second_mode/craft.h"
#include "game/second_mode/second_mode_tuning.h"
#include "game/second_mode/world_state.h"

namespace starvane::bench {

void SetUpBenchWorld() {
  static const bool ready = [] {
    std::ifstream file(STARVANE_TITLE_IMAGE, std::ios::binary);
    // Static, so the image bytes outlive this lambda, while the TitleData read from them is gone
    // when it returns.
    static const std::vector<uint8_t> image(std::istreambuf_iterator<char>(file), {});
    const TitleData data(image);
    InitRenderResources(data, VideoModeInfo{}, STARVANE_GAME_DATA);
    CreateRenderTargets();
    SetInputTuning(BindInputTuning(data));
    SetRandomTuning(BindRandomTuning(data));
    SetObjectTuning(BindObjectTuning(data));
    SetSecondModeTuning(BindSecondModeTuning(data, true));
    InitControllers();
    GetGameFlowState().playingController = 0;
    ResetControlSettings(0);
    BuildCraftShapes();
    WorldFrameStep = 1.0f / 60.0f;
    WorldDrawScale = 1.0f;
    return true;
  }();
  (void)ready;
}

int32_t DrawIntoObjectBatches(void (*draw)()) {
  // Resetting first keeps an earlier frame's slots out of the sum returned below.
  ResetBatches();
  QuadBatchBeginSlot(ObjectBatch());
  QuadBatchBeginSlot(ObjectGlowBatch());
  draw();
  QuadBatchFlushAll(ObjectBatch());
  QuadBatchFlushAll(ObjectGlowBatch());
  return ObjectBatch().slotsUsed + ObjectGlowBatch().slotsUsed;
}

}  // namespace starvane::bench
