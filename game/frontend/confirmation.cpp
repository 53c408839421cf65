/*
 * Draws two strings, one under the other, in a band set above the menu; the band's place follows
 * the menu's drawnTop, so that must be current beforehand.
 */
#include "game/frontend/confirmation.h"

#include "game/core/strings.h"
#include "game/display/text.h"
#include "game/frontend/front_end_list.h"
#include "game/frontend/front_end_tuning.h"
#include "game/frontend/menu.h"

namespace starvane {

void DrawConfirmationLines(uint32_t firstString, uint32_t secondString) {
  const FrontEndTuning& tuning = GetFrontEndTuning();
  // With drawnTop 300, a band height of 60 and a gap of 10, the band runs from 230 to 290.
  const float y0 = GetMenu().drawnTop - tuning.confirmBandHeight - tuning.bandGap;
  DrawMenuRow(y0, y0 + tuning.confirmBandHeight);
  const float size = tuning.standardTextSize;
  // The string goes in as an argument, so braces in its text are not read as a format.
  DrawTextf(tuning.screenMidX, y0 + size, tuning.imageTuningFloat, size, tuning.colours.text, "{}",
            GetString(firstString));
  DrawTextf(tuning.screenMidX, y0 + tuning.confirmSecondLineOffset, tuning.imageTuningFloat, size,
            tuning.colours.text, "{}", GetString(secondString));
}

}  // namespace starvane
