// The title's main function: the start-up sequence of every module in a fixed order, then
// the endless frame loop. Present is the loop's only pacing; every update takes the fixed
// frame step, so nothing depends on wall-clock time.
#pragma once

#include <cstdint>

#include "game/core/title_data.h"

namespace starvane {

struct TimingTuning {
  int32_t overlay = 0;       // a debug switch: non-zero draws the timing overlay
  double displayUnit = 0.0;  // seconds to the overlay's unit of time
};
TimingTuning BindTimingTuning(const TitleData& data);
void SetTimingTuning(const TimingTuning& tuning);

// Never returns, unless the title data does not bind (logged and shown).
void GameMain();
// The start-up sequence; false when the title data does not bind.
bool StartTitle();
// One frame of the loop.
void RunFrame();

// A digest of the game's state (game flow, camera, pending online tasks, the first mode's
// objects, ships and spawn director, the second mode's entities, craft and spawner, the
// main thread's random generator): the same script gives the same digest frame by frame,
// in either mode. RunFrame logs it at debug level.
uint64_t FrameStateHash();

}  // namespace starvane
