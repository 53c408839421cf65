// The painters of the options menu, its control and sound screens and the save wait: in
// a game they keep the pause heading and the HUD underneath, in the front end the logo.
#include <array>

#include "game/core/game_flow_state.h"
#include "game/core/strings.h"
#include "game/frontend/front_end_list.h"
#include "game/frontend/front_end_tuning.h"
#include "game/frontend/in_game_screens.h"
#include "game/frontend/menu.h"
#include "game/frontend/options_menu.h"
#include "game/frontend/wait_message.h"
#include "game/online/profile_tasks.h"

namespace starvane {
namespace {

constexpr uint32_t kStringOptions = 5;
constexpr uint32_t kStringControls = 55;
constexpr uint32_t kStringSound = 56;
constexpr std::array<uint32_t, 3> kStringSaveFailure = {112, 113, 114};

bool InGame() {
  return GetGameFlowState().InGame();
}

// A heading band placed relative to the list drawn this frame.
void DrawOptionScreenTitle(uint32_t string) {
  const FrontEndTuning& tuning = GetFrontEndTuning();
  const float bandTop = GetMenu().drawnTop - tuning.optionTitleOffset;
  DrawMenuRow(bandTop, bandTop + tuning.optionTitleBandHeight);
  DrawScreenTitle(bandTop + tuning.optionTitleTextOffset, tuning.colours.text, GetString(string));
}

}  // namespace

void DrawOptionsTitle() {
  DrawOptionScreenTitle(kStringOptions);
}
void DrawControlOptionsTitle() {
  DrawOptionScreenTitle(kStringControls);
}
void DrawSoundOptionsTitle() {
  DrawOptionScreenTitle(kStringSound);
}

void DrawOptionsInGame() {
  DrawPauseMenu();
  DrawOptionsTitle();
}

void DrawOptionsFrontEnd() {
  DrawOptionsTitle();
  DrawMainMenu();
}

void DrawControlOptions() {
  if (InGame()) {
    DrawPauseMenu();
  }
  DrawControlOptionsTitle();
  if (!InGame()) {
    DrawMainMenu();
  }
}

void DrawSoundOptions() {
  if (InGame()) {
    DrawPauseMenu();
  }
  DrawSoundOptionsTitle();
  if (!InGame()) {
    DrawMainMenu();
  }
}

void DrawSaveWait() {
  if (InGame()) {
    DrawPauseMenu();
  } else {
    DrawMainMenu();
  }
  DrawWaitMessage(GetProfileWriteStatus().controlsSaveFailed, kStringSaveFailure);
}

}  // namespace starvane
