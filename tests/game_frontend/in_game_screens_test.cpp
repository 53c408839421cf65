// The screens around a running game, driven by pads through the game flow: pause, quit,
// results and the wait for the achievement write.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <typeinfo>

#include "game/core/game_flow_state.h"
#include "game/frontend/in_game_screens.h"
#include "game/frontend/menu.h"
#include "game/frontend/screens.h"
#include "game/online/leaderboard_painter.h"
#include "game/online/leaderboard_screen.h"
#include "game/online/live_task.h"
#include "game/online/profile_tasks.h"
#include "game/online/session_tasks.h"
#include "tests/game_frontend/front_end_fixture.h"

namespace starvane::testing {
namespace {

using ::testing::ElementsAre;

// The names of the pending tasks' classes, oldest first.
std::vector<std::string> PendingTaskKinds() {
  std::vector<std::string> kinds;
  for (const LiveTask* task = GetPendingTasks().head.get(); task != nullptr;
       task = task->next.get()) {
    if (dynamic_cast<const EndSessionTask*>(task) != nullptr) {
      kinds.push_back("end");
    } else if (dynamic_cast<const WriteStatsTask*>(task) != nullptr) {
      kinds.push_back("score");
    } else if (dynamic_cast<const WriteAchievementsTask*>(task) != nullptr) {
      kinds.push_back("achievements");
    } else {
      // An unknown class still gets an entry, so an ElementsAre over the list fails on an
      // unexpected task instead of passing over it.
      kinds.push_back("other");
    }
  }
  return kinds;
}

// Starts each test inside a running game of pad 0, reached through the menus, with an empty task
// queue and no recorded calls.
class InGameTest : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    PassTitleScreen();
    Tap(0, kPadA);  // Play
    Tap(0, kPadA);  // the first mode
    ASSERT_EQ(GetGameFlowState().gameState, GameState::Playing);
    GetPendingTasks() = PendingTasks{};
    ClearCalls();
  }
  int32_t Cursor() const { return GetMenu().cursors[GetMenuId()]; }
  void Pause() {
    Tap(0, kPadStart);
    // ASSERT_EQ returns from this helper, not from the test that called it, so a failed pause is
    // reported and the test still goes on.
    ASSERT_EQ(GetGameFlowState().gameState, GameState::Paused);
  }
};

TEST_F(InGameTest, PauseOpensOnResumeAndSubScreensKeepTheEntry) {
  Pause();
  EXPECT_EQ(GetMenu().painter, &DrawPauseMenu);
  EXPECT_EQ(Cursor(), 0);
  Tap(0, kPadDown);
  Tap(0, kPadDown);
  Tap(0, kPadA);  // Leaderboards
  EXPECT_EQ(GetMenu().inputHandler, &LeaderboardScreenInput);
  EXPECT_EQ(GetGameFlowState().claimedController, 0) << "the claim of Play stays in a game";
  // Called directly with a null input, so the return must not read one; the two downs left the
  // cursor on 2.
  ReturnToPauseMenu(nullptr);
  EXPECT_EQ(Cursor(), 2) << "back from the leaderboards keeps the entry";

  ClearCalls();
  Tap(0, kPadB);
  EXPECT_EQ(GetGameFlowState().gameState, GameState::Playing);
  EXPECT_EQ(GetMenu().painter, &DrawGameHud);
  EXPECT_THAT(Calls(), ElementsAre("PlayPrimaryCue(26)")) << "B resumes with the back cue";

  Pause();
  // The cursor was still 2 when B resumed, so 0 shows that a fresh pause resets it while
  // ReturnToPauseMenu does not.
  EXPECT_EQ(Cursor(), 0) << "a new pause opens on Resume";
}

TEST_F(InGameTest, QuitConfirmationReturnsOrEndsTheGameWithoutAScore) {
  Pause();
  for (int i = 0; i < 4; ++i) {
    Tap(0, kPadDown);
  }
  Tap(0, kPadA);  // Quit
  EXPECT_EQ(GetMenu().painter, &DrawQuitConfirm);
  EXPECT_EQ(Cursor(), 0) << "on the refusal";
  ClearCalls();
  // The refusal under the cursor is also the way back, hence cue 26 and not the select cue 27.
  Tap(0, kPadA);
  EXPECT_EQ(GetMenuId(), kMenuPause);
  EXPECT_EQ(Cursor(), 4);
  EXPECT_THAT(Calls(), ElementsAre("PlayPrimaryCue(26)"));

  // There is something to write in both fields, so a queue with just the session's end proves that
  // quitting skips the writes.
  GetGameFlowState().score = 5000;
  GetGameFlowState().achievementBits = 0x3;
  GetMenu().cursors[kMenuMain] = 1;
  // The pause cursor is still on 4, so A opens the confirmation again; it starts on the refusal
  // and one down reaches Yes.
  Tap(0, kPadA);
  Tap(0, kPadDown);
  Tap(0, kPadA);  // Yes
  const GameFlowState& flow = GetGameFlowState();
  EXPECT_EQ(flow.gameState, GameState::FrontEnd);
  EXPECT_EQ(GetMenuId(), kMenuMain);
  EXPECT_EQ(Cursor(), 1) << "the main menu keeps its cursor";
  EXPECT_THAT(PendingTaskKinds(), ElementsAre("end")) << "no score, no achievements";

  QuitGame(nullptr);
  EXPECT_EQ(flow.gameState, GameState::FrontEnd) << "quitting outside a game does nothing";
}

TEST_F(InGameTest, ResultsWaitForTheOnlineWorkThenOfferARetry) {
  GameFlowState& flow = GetGameFlowState();
  // 0x5 has two bits set, which is where the retry's count of 2 further down comes from.
  flow.achievementBits = 0x5;
  flow.endReason = EndReason::OutOfLives;
  flow.gameState = GameState::GameOver;
  Frame();
  EXPECT_EQ(GetMenu().painter, &DrawResults);
  EXPECT_EQ(GetMenu().backHandler, &ShowAchievementWait);
  EXPECT_EQ(flow.claimedController, 0);
  EXPECT_THAT(PendingTaskKinds(), ElementsAre("score", "achievements", "end"));

  Tap(0, kPadA);
  EXPECT_EQ(GetMenu().painter, &DrawAchievementWait);
  for (uint16_t button : {kPadA, kPadB, kPadStart}) {
    Tap(0, button);
    EXPECT_EQ(GetMenu().painter, &DrawAchievementWait) << "no input leaves while work waits";
    EXPECT_EQ(GetMenu().itemCount, 0);
  }

  // The write failed for user 2 and the queue has run dry: retry and continue.
  GetPendingTasks() = PendingTasks{};
  // Set before the frame: with an empty queue and no failure flagged, Frame would go on to the
  // main menu by itself.
  GetProfileWriteStatus().achievementWriteFailed = 1;
  // User 2 differs from the claimed pad 0, so the retry's userIndex shows that it goes to the user
  // whose write failed.
  GetProfileWriteStatus().achievementFailedUser = 2;
  Frame();
  ASSERT_EQ(GetMenu().itemCount, 2);
  EXPECT_EQ(GetMenu().backHandler, &ReturnToMainMenu);
  Tap(0, kPadA);  // Retry
  EXPECT_EQ(GetMenu().inputHandler, &AchievementWaitInput);
  // Fatal on a mismatch, because the cast below yields a usable pointer only when the head is an
  // achievement write.
  ASSERT_THAT(PendingTaskKinds(), ElementsAre("achievements"));
  const auto* retry = dynamic_cast<const WriteAchievementsTask*>(GetPendingTasks().head.get());
  EXPECT_EQ(retry->userIndex, 2);
  EXPECT_EQ(retry->count, 2);

  // This time it went through.
  GetPendingTasks() = PendingTasks{};
  GetProfileWriteStatus().achievementWriteFailed = 0;
  Frame();
  EXPECT_EQ(GetMenuId(), kMenuMain);
}

TEST_F(InGameTest, ResultsWithoutAchievementsLeadStraightBack) {
  GameFlowState& flow = GetGameFlowState();
  flow.endReason = EndReason::OutOfLives;
  flow.gameState = GameState::GameOver;
  Frame();
  // This test sets no achievement bits, so the first item leads to the main menu instead of to
  // ShowAchievementWait.
  EXPECT_EQ(GetMenu().items[0].handler, &ReturnToMainMenu);
  ClearCalls();
  Tap(0, kPadA);
  EXPECT_EQ(GetMenuId(), kMenuMain);
  EXPECT_THAT(Calls(), ElementsAre("PlayPrimaryCue(26)"));
}

}  // namespace
}  // namespace starvane::testing
