/*
 * Paints one of two bands, or nothing, from the state of the online work. Running work comes
 * first: a failure in writeFailed stays hidden until the work is idle. Idle work without a failure
 * draws nothing.
 */
#include "game/frontend/wait_message.h"

#include "game/core/strings.h"
#include "game/display/text.h"
#include "game/frontend/front_end_list.h"
#include "game/frontend/front_end_tuning.h"
#include "game/frontend/menu.h"
#include "game/online/live_task.h"

namespace starvane {
namespace {

constexpr uint32_t kStringWaiting = 109;

}  // namespace

void DrawWaitMessage(uint8_t writeFailed, const std::array<uint32_t, 3>& failureStrings) {
  const FrontEndTuning& tuning = GetFrontEndTuning();
  const WaitLayout& wait = tuning.wait;
  if (!IsLiveIdle()) {
    DrawMenuRow(wait.band[0], wait.band[1]);
    DrawTextf(tuning.screenMidX, wait.textY, tuning.titleTextScale, tuning.standardTextSize,
              tuning.colours.text, "{}", GetString(kStringWaiting));
  } else if (writeFailed != 0) {
    // The band ends a gap above the two choices' list.
    const float y0 = GetMenu().drawnTop - wait.failureBandHeight - tuning.bandGap;
    // With drawnTop at 300, a band height of 80 and a gap of 10, the band runs from 210 to 290.
    DrawMenuRow(y0, y0 + wait.failureBandHeight);
    // The first line sits one text size below the band's top. The three offsets pair up with the
    // three strings by index.
    const float offsets[3] = {tuning.standardTextSize, wait.failureLineOffsets[0],
                              wait.failureLineOffsets[1]};
    for (size_t line = 0; line < failureStrings.size(); ++line) {
      DrawTextfB(tuning.screenMidX, y0 + offsets[line], tuning.standardTextSize,
                 tuning.bodyTextHeight, tuning.textFitWidth, tuning.colours.text, "{}",
                 GetString(failureStrings[line]));
    }
  }
}

}  // namespace starvane
