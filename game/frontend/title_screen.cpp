/*
 * Shows the start-up picture for a span of time and then hands over to the main menu.
 * ShowTitleScreen installs a painter and an input handler that work together through TitleTimer:
 * the handler advances it, and the painter turns the time left into a fade. The logo painter
 * stands apart and follows the front-end timer, which the handler holds at 0 while the title is
 * up.
 */
#include "game/frontend/title_screen.h"

#include "console/kernel/guest_thread.h"
#include "game/core/frame_step.h"
#include "game/core/game_flow_state.h"
#include "game/core/strings.h"
#include "game/display/blend_words.h"
#include "game/display/display_device.h"
#include "game/display/primitives.h"
#include "game/display/render_resources.h"
#include "game/display/stroke_font.h"
#include "game/display/text.h"
#include "game/display/view_constants.h"
#include "game/effects/effects.h"
#include "game/frontend/front_end_list.h"
#include "game/frontend/front_end_tuning.h"
#include "game/frontend/menu.h"
#include "game/frontend/screens.h"
#include "sound/engine/sound_system.h"
#include "translation/guest_addresses.h"

namespace starvane {

float TitleTimer = 0.0f;

namespace {

constexpr int32_t kCueTitleConfirmed = 0;
constexpr uint32_t kStringPressStart = 90;
constexpr uint32_t kStringTagLine = 91;

float FrontEndTimer() {
  return GetGameFlowState().frontEndTimer;
}

}  // namespace

// Leaves TitleTimer as it is, so the wait runs on from its present value.
void ShowTitleScreen() {
  BeginScreen(kMenuSubScreen, &DrawTitleScreen, nullptr, &TitleScreenInput);
  GetMenu().cursors[kMenuSubScreen] = 0;
}

void DrawTitleLogo() {
  const FrontEndTuning& tuning = GetFrontEndTuning();
  const LogoLayout& logo = tuning.logo;
  const float mid = tuning.screenMidX;
  const char* text = logo.text.c_str();
  const Colour& outline = tuning.colours.logoOutline;
  // The outline is the same text drawn four times, twice with its own x and twice with its own y.
  // The body comes last so that it covers the copies.
  DrawTextf(logo.outlineX[0], logo.y, logo.size, logo.height, FadedColour(outline, FrontEndTimer()),
            "{}", text);
  DrawTextf(logo.outlineX[1], logo.y, logo.size, logo.height, FadedColour(outline, FrontEndTimer()),
            "{}", text);
  DrawTextf(mid, logo.outlineY[0], logo.size, logo.height, FadedColour(outline, FrontEndTimer()),
            "{}", text);
  DrawTextf(mid, logo.outlineY[1], logo.size, logo.height, FadedColour(outline, FrontEndTimer()),
            "{}", text);
  DrawTextf(mid, logo.y, logo.size, logo.height,
            FadedColour(tuning.colours.logoText, FrontEndTimer()), "{}", text);
  // The kerning setting outlasts the call, so it is put back right after the line that needs it.
  SetKerningOff(true);
  DrawTextf(mid, logo.secondLineY, logo.secondLineSize, logo.secondLineHeight,
            FadedColour(tuning.colours.logoSubtitle, FrontEndTimer()), "{}",
            logo.secondLine.c_str());
  SetKerningOff(false);
}

void DrawTitleScreen() {
  const FrontEndTuning& tuning = GetFrontEndTuning();
  const TitleScreenLayout& title = tuning.titleScreen;
  // Full strength until the last stretch, then down to the floor before the end time.
  float fade = title.fadeRate * (title.endTime - TitleTimer - title.fadeLead);
  // The negated test sends zero, negatives and NaN to the floor alike. With a fadeRate of 2, 0.25
  // left after the lead gives 0.5 and stays; 3 left gives 6 and becomes the cap.
  if (!(fade > 0.0f)) {
    fade = tuning.fadeFloor;
  } else if (fade - 1.0f >= 0.0f) {
    fade = tuning.fadeCap;
  }
  const Colour colour = FadedColour(tuning.colours.text, fade);

  // The screen constants serve the picture; the world constants are back before the text is drawn.
  SetScreenConstants();
  console::gfx::SetBlendState(GetDevice(), 0, kBlendAlphaAdd);
  DrawTexturedQuad(title.imageX, title.imageY, title.imageSize, title.imageSize, colour,
                   TitleTexture());
  SetWorldConstants();

  SetKerningOff(true);
  DrawTextf(tuning.screenMidX, title.fixedLineY, tuning.titleTextScale, tuning.standardTextSize,
            colour, "{}", title.fixedLine.c_str());
  SetKerningOff(false);

  const uint64_t answer = console::kernel::CallProgramAnswer(translation::kFixedTwoThunk, {});
  // Tests the second-lowest byte alone: 0x0002 lets both strings be drawn, 0x0102 leaves them out.
  if ((answer & 0xFF00) == 0) {
    const float size = tuning.standardTextSize;
    DrawTextf(tuning.screenMidX, title.stringY[0], size, size, colour, "{}",
              GetString(kStringPressStart));
    DrawTextf(tuning.screenMidX, title.stringY[1], size, size, colour, "{}",
              GetString(kStringTagLine));
  }
}

void TitleScreenInput(MenuInput* input) {
  const TitleScreenLayout& title = GetFrontEndTuning().titleScreen;
  TitleTimer += GetFrameStep();
  // Presses from the threshold on leave the timer alone. The end test follows in the same call, so
  // a target past endTime would open the menu at once.
  if ((input->pressed & (kMenuStart | kMenuA)) != 0 && TitleTimer < title.skipThreshold) {
    TitleTimer = title.skipTarget;
  }
  GameFlowState& flow = GetGameFlowState();
  if (TitleTimer > title.endTime) {
    SetGameMusic(0);
    PlayPrimaryCue(kCueTitleConfirmed);
    ShowMainMenu(0);
    flow.attractOff = 0;
  }
  // Also runs in the call that opens the main menu, so the menu's fade starts from 0.
  flow.frontEndTimer = 0.0f;
  SetStarFieldFade(0.0f);
}

}  // namespace starvane
