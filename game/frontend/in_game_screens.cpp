/*
 * Builds the screens around a running game. A Show function overwrites the one menu record through
 * BeginScreen, applies its cursor rule and adds items, whose handlers lead to the next screen. The
 * results go straight to the main menu or, when achievementBits is non-zero, through a wait polled
 * until the live task is idle, which ends in the main menu or in a retry screen. The painters
 * nest: the quit confirmation also draws the pause menu, and the wait also draws the results.
 */
#include "game/frontend/in_game_screens.h"

#include "game/core/game_flow.h"
#include "game/core/game_flow_state.h"
#include "game/core/online_requests.h"
#include "game/core/strings.h"
#include "game/display/text.h"
#include "game/frontend/confirmation.h"
#include "game/frontend/front_end_list.h"
#include "game/frontend/front_end_tuning.h"
#include "game/frontend/menu.h"
#include "game/frontend/screens.h"
#include "game/frontend/wait_message.h"
#include "game/online/live_task.h"
#include "game/online/profile_tasks.h"

namespace starvane {
namespace {

constexpr uint32_t kStringLeaderboards = 3;
constexpr uint32_t kStringOptions = 5;
constexpr uint32_t kStringResume = 10;
constexpr uint32_t kStringQuit = 11;
constexpr uint32_t kStringContinue = 23;
constexpr uint32_t kStringResultsTitle = 29;
constexpr uint32_t kStringPaused = 30;
constexpr uint32_t kStringYes = 32;
constexpr uint32_t kStringNo = 33;
constexpr uint32_t kStringQuitQuestion = 34;
constexpr uint32_t kStringQuitRemark = 35;
constexpr uint32_t kStringScore = 39;
constexpr uint32_t kStringAchievements = 54;
constexpr uint32_t kStringRetry = 110;
constexpr uint32_t kStringSkipRetry = 111;
constexpr std::array<uint32_t, 3> kStringFailure = {115, 116, 117};

// The results' entry and back action: the wait when achievements were earned.
MenuHandler ResultsHandler() {
  return GetGameFlowState().achievementBits != 0 ? &ShowAchievementWait : &ReturnToMainMenu;
}

}  // namespace

// Start selects the highlighted row just as A does, so it resumes only while the cursor is on
// Resume; back resumes from every row. With resetCursor 0 the remembered row stays: cancelling the
// quit question lands on Quit, entry 4, because the question moved the sub-screen cursor instead.
void ShowPauseMenu(uint8_t resetCursor) {
  BeginScreen(kMenuPause, &DrawPauseMenu, &ResumeMenuItem, nullptr);
  if (resetCursor != 0) {
    GetMenu().cursors[kMenuPause] = 0;
  }
  AddMenuItem(kStringResume, &ResumeMenuItem, nullptr, 0);
  AddMenuItem(kStringOptions, &EnterOptionsMenu, nullptr, 0);
  AddMenuItem(kStringLeaderboards, &LeaderboardsMenuItem, nullptr, 0);
  AddMenuItem(kStringAchievements, &ShowAchievements, nullptr, 0);
  AddMenuItem(kStringQuit, &ShowQuitConfirm, nullptr, 0);
}

void ResumeMenuItem(MenuInput* /*input*/) {
  ResumeGame();
}

void ReturnToPauseMenu(MenuInput* /*input*/) {
  ShowPauseMenu(0);
}

void ShowQuitConfirm(MenuInput* /*input*/) {
  BeginScreen(kMenuSubScreen, &DrawQuitConfirm, &ReturnToPauseMenu, nullptr);
  SetSubScreenCursor(0);
  // No comes first, under the cursor, so a second select press cancels instead of quitting.
  AddMenuItem(kStringNo, &ReturnToPauseMenu, nullptr, 0);
  AddMenuItem(kStringYes, &QuitGame, nullptr, 0);
}

// Changes the flow state and builds no screen. The InGame check keeps a late press from
// overwriting the state and end reason of a game that is already over.
void QuitGame(MenuInput* /*input*/) {
  GameFlowState& flow = GetGameFlowState();
  if (!flow.InGame()) {
    return;
  }
  flow.gameState = GameState::GameOver;
  flow.endReason = EndReason::Abandoned;
}

void ShowResultsScreen() {
  // Chosen once, when the screen is built. Continue and back share this handler, so NavigateMenu
  // plays the back cue for both.
  const MenuHandler handler = ResultsHandler();
  BeginScreen(kMenuSubScreen, &DrawResults, handler, nullptr);
  SetSubScreenCursor(0);
  AddMenuItem(kStringContinue, handler, nullptr, 0);
  GameFlowState& flow = GetGameFlowState();
  flow.claimedController = flow.playingController;
}

// With no items and no back handler, a press cannot leave this screen. It queues nothing itself:
// the write must already be queued, as QueueAchievementsAndWait does for a retry.
void ShowAchievementWait(MenuInput* /*input*/) {
  BeginScreen(kMenuSubScreen, &DrawAchievementWait, nullptr, &AchievementWaitInput);
  SetSubScreenCursor(0);
}

void AchievementWaitInput(MenuInput* /*input*/) {
  if (!IsLiveIdle()) {
    return;
  }
  // Read only once the live task is idle, when the flag tells how the write ended. On failure the
  // screen is rebuilt without an input handler, which gives the player list navigation again.
  if (GetProfileWriteStatus().achievementWriteFailed == 0) {
    ShowMainMenu(0);
    return;
  }
  BeginScreen(kMenuSubScreen, &DrawAchievementWait, &ReturnToMainMenu, nullptr);
  SetSubScreenCursor(0);
  AddMenuItem(kStringRetry, &QueueAchievementsAndWait, nullptr, 0);
  AddMenuItem(kStringSkipRetry, &ReturnToMainMenu, nullptr, 0);
}

void QueueAchievementsAndWait(MenuInput* input) {
  QueueAchievementTask(GetProfileWriteStatus().achievementFailedUser,
                       GetGameFlowState().achievementBits);
  ShowAchievementWait(input);
}

void DrawPauseMenu() {
  const FrontEndTuning& tuning = GetFrontEndTuning();
  DrawMenuRow(tuning.pause.band[0], tuning.pause.band[1]);
  DrawScreenTitle(tuning.pause.titleY, tuning.colours.text, GetString(kStringPaused));
  DrawGameHud();
}

void DrawQuitConfirm() {
  DrawConfirmationLines(kStringQuitQuestion, kStringQuitRemark);
  DrawPauseMenu();
}

void DrawResults() {
  const FrontEndTuning& tuning = GetFrontEndTuning();
  const ResultsLayout& results = tuning.results;
  GameFlowState& flow = GetGameFlowState();
  const float t = flow.frontEndTimer;
  DrawMenuRow(results.band[0], results.band[1]);
  DrawScreenTitle(results.titleY, FadedColour(tuning.colours.text, t),
                  GetString(kStringResultsTitle));
  const char* score = FormatNumber(flow.score);
  DrawTextf(tuning.screenMidX, results.scoreLineY, results.scoreLineSize, tuning.standardTextSize,
            FadedColour(tuning.colours.accentText, t), fmt::runtime(results.scoreLineFormat),
            GetString(kStringScore), score);
  if (flow.achievementBits != 0) {
    DrawMenuRow(results.achievementsBand[0], results.achievementsBand[1]);
    DrawScreenTitle(results.achievementsTitleY, FadedColour(tuning.colours.text, t),
                    GetString(kStringAchievements));
    // Drawing also writes state: the request is raised again on every draw, including during the
    // wait, which draws the results too.
    flow.achievementListRequested = 1;
  }
  DrawGameHud();
}

void DrawAchievementWait() {
  DrawResults();
  // The failure flag goes to the message, so one painter serves both the wait and the retry
  // screen.
  DrawWaitMessage(GetProfileWriteStatus().achievementWriteFailed, kStringFailure);
}

}  // namespace starvane
