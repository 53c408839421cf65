// The front end outside a game: the main menu, the mode select that starts a game, the
// system dialogs, the exit confirmation, and the HUD screen a game starts with.
#include "console/xam/launch.h"
#include "console/xam/system_screens.h"
#include "game/core/game_flow.h"
#include "game/core/game_flow_state.h"
#include "game/core/player_slots.h"
#include "game/core/strings.h"
#include "game/display/text.h"
#include "game/frontend/confirmation.h"
#include "game/frontend/front_end_list.h"
#include "game/frontend/front_end_tuning.h"
#include "game/frontend/menu.h"
#include "game/frontend/screens.h"
#include "game/online/leaderboard_painter.h"
#include "game/online/leaderboard_screen.h"

namespace starvane {
namespace {

constexpr uint32_t kStringPlay = 1;
constexpr uint32_t kStringLeaderboards = 3;
constexpr uint32_t kStringOptions = 5;
constexpr uint32_t kStringExit = 7;
constexpr uint32_t kStringBack = 8;
constexpr uint32_t kStringModeA = 12;
constexpr uint32_t kStringModeB = 13;
constexpr uint32_t kStringYes = 32;
constexpr uint32_t kStringNo = 33;
constexpr uint32_t kStringExitQuestion = 36;
constexpr uint32_t kStringExitRemark = 37;
constexpr uint32_t kStringSelectMode = 38;
constexpr uint32_t kStringAchievements = 54;

// Index of the Back row, after the two modes. It must follow a change to the order of the items in
// ShowModeSelect.
constexpr int32_t kModeSelectBackEntry = 2;
constexpr uint32_t kSigninPanes = 1;

// The HUD screen replaces the mode list before the game is requested. It has no items or handlers,
// so a further press cannot pick a mode again. The mode number, 0 or 1, also selects the
// leaderboard table.
void SelectMode(MenuInput* input, uint8_t mode) {
  ShowHudOnly();
  GetGameFlowState().leaderboardTable = mode;
  RequestStartGame(input->controller, mode);
}

}  // namespace

void ShowMainMenu(uint8_t resetCursor) {
  BeginScreen(kMenuMain, &DrawMainMenu, nullptr, nullptr);
  if (resetCursor != 0) {
    GetMenu().cursors[kMenuMain] = 0;
  }
  AddMenuItem(kStringPlay, &PlayMenuItem, nullptr, 0);
  AddMenuItem(kStringLeaderboards, &LeaderboardsMenuItem, nullptr, 0);
  AddMenuItem(kStringAchievements, &ShowAchievements, nullptr, 0);
  AddMenuItem(kStringOptions, &EnterOptionsMenu, nullptr, 0);
  AddMenuItem(kStringExit, &ExitMenuItem, nullptr, 0);
  // -1 means that no controller holds the claim. Play, Options and Leaderboards set it again from
  // the controller that pressed; each of them ignores a press that carries -1.
  GetGameFlowState().claimedController = -1;
}

void ReturnToMainMenu(MenuInput* /*input*/) {
  ShowMainMenu(0);
}

void PlayMenuItem(MenuInput* input) {
  if (input->controller == -1) {
    return;
  }
  ShowModeSelect();
  // The claim lasts through the mode select; going back runs ShowMainMenu, which drops it.
  GetGameFlowState().claimedController = input->controller;
}

// Serves both the main menu and the pause menu. In a game the existing claim is kept, so another
// controller opening the boards does not take it over. The screen has no list:
// LeaderboardScreenInput receives all its input.
void LeaderboardsMenuItem(MenuInput* input) {
  if (input->controller == -1) {
    return;
  }
  BeginScreen(kMenuSubScreen, &DrawLeaderboardScreen, nullptr, &LeaderboardScreenInput);
  SetSubScreenCursor(0);
  GameFlowState& flow = GetGameFlowState();
  if (!flow.InGame()) {
    flow.claimedController = input->controller;
  }
  OpenLeaderboards();
}

void ShowAchievements(MenuInput* input) {
  const int32_t controller = input->controller;
  // Only 0 to 3 are accepted as slot numbers, which also rejects the -1 of a press without a
  // controller.
  if (controller < 0 || controller > 3) {
    return;
  }
  // Without a signed-in profile the sign-in dialog opens instead. The menu record is untouched
  // either way, so the same list is still there afterwards.
  const SigninState state = GetPlayerSlot(controller)->signinState;
  if (state == SigninState::SignedInLocally || state == SigninState::SignedInOnline) {
    console::xam::XShowAchievementsUI(static_cast<uint32_t>(controller));
  } else {
    console::xam::XShowSigninUI(kSigninPanes, 0);
  }
}

void ExitMenuItem(MenuInput* /*input*/) {
  ShowExitConfirm();
}

void ShowModeSelect() {
  BeginScreen(kMenuModeSelect, &DrawModeSelect, &ReturnToMainMenu, nullptr);
  int32_t& cursor = GetMenu().cursors[kMenuModeSelect];
  // A remembered mode is kept, but not Back: after playing the second mode the cursor reopens on
  // 1, while after leaving through Back, entry 2, it reopens on 0.
  if (cursor == kModeSelectBackEntry) {
    cursor = 0;
  }
  AddMenuItem(kStringModeA, &SelectModeA, nullptr, 0);
  AddMenuItem(kStringModeB, &SelectModeB, nullptr, 0);
  AddMenuItem(kStringBack, &ReturnToMainMenu, nullptr, 0);
}

void SelectModeA(MenuInput* input) {
  SelectMode(input, 0);
}

void SelectModeB(MenuInput* input) {
  SelectMode(input, 1);
}

void ShowHudOnly() {
  BeginScreen(kMenuSubScreen, &DrawGameHud, nullptr, nullptr);
  SetSubScreenCursor(0);
}

void ShowExitConfirm() {
  BeginScreen(kMenuSubScreen, &DrawExitConfirm, &ReturnToMainMenu, nullptr);
  SetSubScreenCursor(0);
  // No is first and under the cursor, so pressing select twice on Exit returns to the main menu.
  AddMenuItem(kStringNo, &ReturnToMainMenu, nullptr, 0);
  AddMenuItem(kStringYes, &ExitTitle, nullptr, 0);
}

void ExitTitle(MenuInput* /*input*/) {
  // Leaving the game means launching another image, whose path comes from the tuning data.
  console::xam::XLaunchNewImage(GetFrontEndTuning().launchPath.c_str(), 0);
}

void DrawModeSelect() {
  const FrontEndTuning& tuning = GetFrontEndTuning();
  // Measured up from the drawn top of the list, so the heading follows the list wherever its
  // height places it.
  const float bandTop = GetMenu().drawnTop - tuning.optionTitleOffset;
  DrawMenuRow(bandTop, bandTop + tuning.optionTitleBandHeight);
  DrawTextfB(tuning.screenMidX, bandTop + tuning.optionTitleTextOffset, tuning.titleTextScale,
             tuning.standardTextSize, tuning.textFitWidth, tuning.colours.text, "{}",
             GetString(kStringSelectMode));
  DrawMainMenu();
}

void DrawExitConfirm() {
  DrawConfirmationLines(kStringExitQuestion, kStringExitRemark);
  DrawMainMenu();
}

}  // namespace starvane
