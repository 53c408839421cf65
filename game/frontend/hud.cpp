// The in-game HUD and the achievement icons over the results.
#include <array>

#include "game/core/game_flow_state.h"
#include "game/core/strings.h"
#include "game/display/blend_words.h"
#include "game/display/display_device.h"
#include "game/display/display_mode.h"
#include "game/display/primitives.h"
#include "game/display/render_resources.h"
#include "game/display/text.h"
#include "game/display/view_constants.h"
#include "game/frontend/front_end_drawing.h"
#include "game/frontend/front_end_tuning.h"
#include "game/frontend/hud_flash.h"
#include "game/frontend/screens.h"

namespace starvane {
namespace {

constexpr uint32_t kStringScoreLabel = 25;
constexpr uint32_t kStringBestLabel = 26;
constexpr uint32_t kIconCountLimit = 3;
constexpr int32_t kAchievementBits = 12;

// Decays `flash` by `decay`; the colour brightens by the value before the decay.
struct FlashedCount {
  Colour colour;
  float settled;  // the value after the decay: lift and swell
};

// Writes the decayed value back through `flash`, so each call moves the fade one step on. With a
// flash of 1, a decay of 0.9 and a brighten of 2, the colour is multiplied by 3 and `settled` is
// 0.9; alpha stays as it is.
FlashedCount DecayFlash(float& flash, float decay) {
  const FrontEndTuning& tuning = GetFrontEndTuning();
  const float old = flash;
  flash = old * decay;
  const float bright = 1.0f + old * tuning.hud.brighten;
  const Colour& text = tuning.colours.text;
  return {Colour{text.r * bright, text.g * bright, text.b * bright, text.a}, flash};
}

// Above three (unsigned, so a negative count too) a number, else that many icons.
bool ShownAsNumber(int32_t count) {
  // -1 becomes 4294967295 and so counts as above three, which leaves the icon format with counts
  // from 0 to 3 and never a negative one.
  return static_cast<uint32_t>(count) > kIconCountLimit;
}

void DrawCounts() {
  const FrontEndTuning& tuning = GetFrontEndTuning();
  const HudLayout& hud = tuning.hud;
  const GameFlowState& flow = GetGameFlowState();

  const FlashedCount lives = DecayFlash(LivesFlash, hud.livesDecay);
  // y grows downwards, so the flash lifts the count and lets it sink back to countY as it decays.
  // Lives swell by separate amounts across and down; bombs below use one scale for both.
  const float livesY = hud.countY - lives.settled * hud.lift;
  const float livesW = hud.countScale + lives.settled * hud.swellX;
  const float livesH = hud.countScale + lives.settled * hud.livesSwellY;
  if (ShownAsNumber(flow.lives)) {
    DrawTextfD(hud.livesX, livesY, livesW, livesH, lives.colour, fmt::runtime(hud.livesFormat),
               flow.lives);
  } else {
    DrawTextfD(hud.livesX, livesY, livesW, livesH, lives.colour, fmt::runtime(hud.iconFormat),
               flow.lives, hud.livesIcons);
  }

  const FlashedCount bombs = DecayFlash(BombsFlash, hud.bombsDecay);
  const float bombsY = hud.countY - bombs.settled * hud.lift;
  const float bombsScale = hud.countScale + bombs.settled * hud.swellX;
  if (ShownAsNumber(flow.bombs)) {
    DrawTextfLeft(hud.bombsX, bombsY, bombsScale, bombsScale, bombs.colour,
                  fmt::runtime(hud.bombsFormat), flow.bombs);
  } else {
    DrawTextfLeft(hud.bombsX, bombsY, bombsScale, bombsScale, bombs.colour,
                  fmt::runtime(hud.iconFormat), flow.bombs, hud.bombsIcons);
  }
}

void DrawScores() {
  const FrontEndTuning& tuning = GetFrontEndTuning();
  const HudLayout& hud = tuning.hud;
  const GameFlowState& flow = GetGameFlowState();
  const size_t set = flow.gameMode != 0 && GetDisplayMode().wideScreen != 0 ? 1 : 0;
  // The margin is added to the score's x and taken off the best score's: positions 100 and 1180
  // with a margin of 10 give 110 and 1170.
  const float scoreX = hud.scoreX[set] + hud.labelMargin;
  const float bestX = hud.bestX[set] - hud.labelMargin;
  DrawTextfLeft(scoreX, hud.countY, hud.columnScale, tuning.standardTextSize,
                tuning.colours.accentText, "{}", GetString(kStringScoreLabel));
  DrawTextfLeft(scoreX, hud.valueY, hud.columnScale, tuning.imageTuningFloat, tuning.colours.text,
                "{}", FormatNumber(flow.score));
  DrawTextfC(bestX, hud.countY, hud.columnScale, tuning.standardTextSize, hud.bestLabelWidth[set],
             tuning.colours.accentText, "{}", GetString(kStringBestLabel));
  DrawTextfD(bestX, hud.valueY, hud.columnScale, tuning.imageTuningFloat, tuning.colours.text, "{}",
             FormatNumber(flow.gameMode == 0 ? flow.bestScoreA : flow.bestScoreB));
}

}  // namespace

// Call it once per drawn frame: DrawCounts decays the flashes as it draws, so a second call would
// shorten them.
void DrawGameHud() {
  DrawCounts();
  DrawScores();
}

void DrawFrontEndOverlay() {
  GameFlowState& flow = GetGameFlowState();
  if (flow.achievementListRequested == 0) {
    return;
  }
  // Clearing the request here makes it good for one call, so the icons stay up only while the flag
  // is set again for each frame.
  flow.achievementListRequested = 0;
  std::array<int32_t, kAchievementBits> earned{};
  int32_t count = 0;
  for (int32_t k = 0; k < kAchievementBits; ++k) {
    if ((flow.achievementBits & (1u << k)) != 0) {
      // Packs the set bits to the front in ascending order: bits 0, 3 and 7 give 0, 3, 7 and a
      // count of 3, so the icon row has no holes.
      earned[static_cast<size_t>(count++)] = k;
    }
  }
  const FrontEndTuning& tuning = GetFrontEndTuning();
  const OverlayLayout& overlay = tuning.overlay;
  SetScreenConstants();
  console::gfx::SetBlendState(GetDevice(), 0, kBlendAlphaAdd);
  // With no icons the number of gaps is held at 0 instead of -1. For three icons, a slot of 64, a
  // gap of 10, a centring of 0.5 and a middle of 640, the row is 212 wide and x0 is 534.
  const float gaps = static_cast<float>(count > 0 ? count - 1 : 0) * tuning.bandGap;
  const float x0 = tuning.screenMidX -
                   (static_cast<float>(count) * overlay.iconSlotWidth + gaps) * overlay.centring;
  for (int32_t i = 0; i < count; ++i) {
    const float t = flow.frontEndTimer;
    // iconStep is an entry of its own, so for a centred row it has to match the slot width plus
    // bandGap, 74 in the example above.
    DrawTexturedQuad(x0 + static_cast<float>(i) * overlay.iconStep, overlay.iconY, overlay.iconSize,
                     overlay.iconSize, Colour{t, t, t, t},
                     AchievementTexture(earned[static_cast<size_t>(i)]));
  }
  SetWorldConstants();
}

}  // namespace starvane
