// The options menu, its sub-screens and the save decision on leaving it.
#include "game/frontend/options_menu.h"

#include "game/core/game_flow_state.h"
#include "game/core/online_requests.h"
#include "game/frontend/in_game_screens.h"
#include "game/frontend/menu.h"
#include "game/frontend/screens.h"
#include "game/online/live_task.h"
#include "game/online/profile_tasks.h"

namespace starvane {
namespace {

constexpr uint32_t kStringBack = 8;
constexpr uint32_t kStringDone = 9;
constexpr uint32_t kStringMusicVolume = 14;
constexpr uint32_t kStringEffectsVolume = 15;
constexpr uint32_t kStringMove = 20;
constexpr uint32_t kStringAim = 21;
constexpr uint32_t kStringBomb = 22;
constexpr uint32_t kStringHelp = 31;
constexpr uint32_t kStringControls = 55;
constexpr uint32_t kStringSound = 56;
constexpr uint32_t kStringExtras = 57;
constexpr uint32_t kStringMore = 92;
constexpr uint32_t kStringRetry = 110;
constexpr uint32_t kStringSkipRetry = 111;

// Index of the Done row, after the three toggles. It must follow a change to the items in
// ShowControlOptions.
constexpr int32_t kControlOptionsDoneEntry = 3;

uint8_t settingsChanged = 0;

// Where the options lead back to: the paused game or the main menu.
MenuHandler ReturnHandler() {
  return GetGameFlowState().InGame() ? &ReturnToPauseMenu : &ReturnToMainMenu;
}

}  // namespace

uint8_t& SettingsChanged() {
  return settingsChanged;
}

void EnterOptionsMenu(MenuInput* input) {
  if (input->controller == -1) {
    return;
  }
  // Cleared here and not in ShowOptionsMenu, which also runs on the way back from each sub-screen;
  // clearing it there would lose the mark before LeaveOptionsMenu could save.
  settingsChanged = 0;
  ShowOptionsMenu(1);
  GameFlowState& flow = GetGameFlowState();
  // In a game the settings stay those of the controller that started it.
  if (!flow.InGame()) {
    flow.claimedController = input->controller;
  }
}

void ShowOptionsMenu(uint8_t resetCursor) {
  const ScreenPainter painter =
      GetGameFlowState().InGame() ? &DrawOptionsInGame : &DrawOptionsFrontEnd;
  // Back and Done share LeaveOptionsMenu, so both ways out pass the save decision.
  BeginScreen(kMenuOptions, painter, &LeaveOptionsMenu, nullptr);
  if (resetCursor != 0) {
    GetMenu().cursors[kMenuOptions] = 0;
  }
  AddMenuItem(kStringHelp, &ShowHelpScreen, nullptr, 0);
  AddMenuItem(kStringControls, &ShowControlOptions, nullptr, 0);
  AddMenuItem(kStringSound, &ShowSoundOptions, nullptr, 0);
  AddMenuItem(kStringExtras, &ShowExtrasPage, nullptr, 0);
  AddMenuItem(kStringDone, &LeaveOptionsMenu, nullptr, 0);
}

// Keeps the cursor on the row that opened the sub-screen: coming back from Sound lands on entry 2,
// since sub-screens move a different cursor.
void ReturnToOptionsMenu(MenuInput* /*input*/) {
  ShowOptionsMenu(0);
}

void ShowHelpScreen(MenuInput* /*input*/) {
  BeginScreen(kMenuSubScreen, &DrawHelpPage, &ReturnToOptionsMenu, nullptr);
  SetSubScreenCursor(0);
  AddMenuItem(kStringBack, &ReturnToOptionsMenu, nullptr, 0);
}

void ShowExtrasPage(MenuInput* /*input*/) {
  BeginScreen(kMenuSubScreen, &DrawExtrasPage1, &ReturnToOptionsMenu, nullptr);
  SetSubScreenCursor(0);
  AddMenuItem(kStringMore, &ShowExtrasPage2, nullptr, 0);
}

void ShowExtrasPage2(MenuInput* /*input*/) {
  // Back returns to the first page, while the Back item below goes straight to the options menu.
  BeginScreen(kMenuSubScreen, &DrawExtrasPage2, &ShowExtrasPage, nullptr);
  SetSubScreenCursor(0);
  AddMenuItem(kStringBack, &ReturnToOptionsMenu, nullptr, 0);
}

void ShowControlOptions(MenuInput* /*input*/) {
  BeginScreen(kMenuSubScreen, &DrawControlOptions, &ReturnToOptionsMenu, nullptr);
  // Starts on Done, so a select press leaves at once; the toggles react to left and right only.
  SetSubScreenCursor(kControlOptionsDoneEntry);
  AddMenuItem(kStringMove, &ToggleMoveOption, &MoveOptionLabel, 1);
  AddMenuItem(kStringAim, &ToggleAimOption, &AimOptionLabel, 1);
  AddMenuItem(kStringBomb, &ToggleBombOption, &BombOptionLabel, 1);
  AddMenuItem(kStringDone, &ReturnToOptionsMenu, nullptr, 0);
}

void ShowSoundOptions(MenuInput* /*input*/) {
  BeginScreen(kMenuSubScreen, &DrawSoundOptions, &ReturnToOptionsMenu, nullptr);
  SetSubScreenCursor(0);
  // The 1 marks an option: NavigateMenu then passes left and right to the handler, and the label
  // provider supplies the text with the current value.
  AddMenuItem(kStringEffectsVolume, &AdjustEffectsVolume, &EffectsVolumeLabel, 1);
  AddMenuItem(kStringMusicVolume, &AdjustMusicVolume, &MusicVolumeLabel, 1);
  AddMenuItem(kStringDone, &ReturnToOptionsMenu, nullptr, 0);
}

// Saves only when an option handler has marked a change and a controller holds the claim. The task
// is queued before the wait is shown, because SaveWaitInput takes an idle live task as the end of
// the save.
void LeaveOptionsMenu(MenuInput* input) {
  const int32_t controller = GetGameFlowState().claimedController;
  if (controller != -1 && settingsChanged != 0) {
    QueueMenuTask(controller);
    ShowSaveWait(input);
    return;
  }
  ReturnHandler()(input);
}

void ShowSaveWait(MenuInput* /*input*/) {
  // No items and no back handler: the player stays here until SaveWaitInput sees the task finish.
  BeginScreen(kMenuSubScreen, &DrawSaveWait, nullptr, &SaveWaitInput);
  SetSubScreenCursor(0);
}

// Runs on each menu step while the wait is up. Success returns to the pause menu or the main menu
// without a press; failure rebuilds the screen with a list and no input handler, so that the
// player can choose.
void SaveWaitInput(MenuInput* input) {
  if (!IsLiveIdle()) {
    return;
  }
  const MenuHandler back = ReturnHandler();
  if (GetProfileWriteStatus().controlsSaveFailed == 0) {
    back(input);
    return;
  }
  BeginScreen(kMenuSubScreen, &DrawSaveWait, back, nullptr);
  SetSubScreenCursor(0);
  // Retry saves again: the settings are still marked changed.
  AddMenuItem(kStringRetry, &LeaveOptionsMenu, nullptr, 0);
  // Skipping leaves without another save. The option handlers changed the settings in place, and
  // nothing here puts the old values back.
  AddMenuItem(kStringSkipRetry, back, nullptr, 0);
}

}  // namespace starvane
