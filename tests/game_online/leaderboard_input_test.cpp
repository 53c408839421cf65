// The leaderboard screen's input: the cursor, paging, the view and table switches, the
// player card, back, and what loading and signing out leave working.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/core/game_flow_state.h"
#include "game/core/player_slots.h"
#include "game/online/leaderboard_screen.h"
#include "game/online/live_task.h"
#include "game/online/read_tasks.h"
#include "tests/game_online/leaderboard_fakes.h"
#include "tests/game_online/leaderboard_fixture.h"

namespace starvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Calls the input handler directly, without running frames, so a request made by a press stays in
// the pending list where the test can inspect it.
class LeaderboardInputTest : public LeaderboardTest {
 protected:
  static void Press(uint32_t pressed, uint32_t held = 0) {
    // A button that goes down this frame counts as held too; held adds those that were down
    // already.
    MenuInput input{0, held | pressed, pressed};
    LeaderboardScreenInput(&input);
  }
  // A friends view with `count` rows read, on its first page.
  static void FriendsRows(int32_t count) {
    LeaderboardData& board = GetLeaderboardData();
    board.viewMode = LeaderboardView::Friends;
    board.friendsRowCount = count;
    board.totalRows = count;
    // Row i gets rank i + 1 and XUID 100 + i, so index 1 is rank 2 with XUID 101.
    for (int32_t i = 0; i < count; ++i) {
      board.friendsRowCache[i].rank = static_cast<uint32_t>(i + 1);
      board.friendsRowCache[i].xuid = 100 + static_cast<uint64_t>(i);
    }
    board.shownRows = std::min(count, kLeaderboardRowsPerPage);
    board.page = {};
    std::copy_n(board.friendsRowCache.begin(), board.shownRows, board.page.begin());
  }
  // Ends whatever request the last action made, as a completed read would.
  static void Complete() {
    DropPendingTasks();
    // Input other than back is ignored while inFlight is set, so dropping the tasks alone would
    // leave the next press without effect.
    GetLeaderboardData().inFlight = 0;
  }
};

TEST_F(LeaderboardInputTest, UpAndDownWrapOverTheShownRows) {
  FriendsRows(3);
  // The cursor starts at 0, so up goes to the last of the three rows, index 2, and down from there
  // comes back to 0.
  Press(kMenuUp);
  EXPECT_EQ(GetLeaderboardData().cursor, 2);
  Press(kMenuDown);
  EXPECT_EQ(GetLeaderboardData().cursor, 0);
  EXPECT_THAT(LeaderboardCalls(), ElementsAre("cue 25", "cue 25"));
}

TEST_F(LeaderboardInputTest, PagingStopsAtTheEndsSilently) {
  FriendsRows(25);
  const LeaderboardData& board = GetLeaderboardData();
  // The steps run in sequence, each from the page the one before it left. With 25 rows the pages
  // start at 0, 10 and 20; X with the right trigger held goes from 0 straight to 20.
  struct Step {
    uint32_t pressed, held;
    int32_t firstRow;
    bool cue;
  } const steps[] = {
      {kMenuRB, 0, 10, true},      {kMenuRB, 0, 20, true},       {kMenuRB, 0, 20, false},
      {kMenuLB, 0, 10, true},      {kMenuLB, 0, 0, true},        {kMenuLB, 0, 0, false},
      {kMenuX, kMenuRT, 20, true}, {kMenuX, kMenuLB, 20, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(::testing::Message() << std::hex << step.pressed << " from " << board.firstRow);
    // Cleared for each step, so the size below counts the cues of this press alone.
    LeaderboardCalls().clear();
    Press(step.pressed, step.held);
    EXPECT_EQ(board.firstRow, step.firstRow);
    EXPECT_EQ(LeaderboardCalls().size(), step.cue ? 1u : 0u);
    EXPECT_EQ(PendingCount(), 0);  // the friends view pages without reading
  }
  // The last page holds the 25 - 20 = 5 rows left over and begins with rank 21.
  EXPECT_EQ(board.shownRows, 5);
  EXPECT_EQ(board.page[0].rank, 21u);
}

TEST_F(LeaderboardInputTest, HeldTriggerAndXJumpToTheLastPageStart) {
  LeaderboardData& board = GetLeaderboardData();
  board.viewMode = LeaderboardView::Overall;
  // In pages of ten, 95 rows put the last page at row 90. Rows count from 0 and ranks from 1, so
  // the read starts at rank 91.
  board.totalRows = 95;
  board.shownRows = 10;
  Press(kMenuX, kMenuRT);
  EXPECT_EQ(board.firstRow, 90);
  EXPECT_THAT(LeaderboardCalls(), ElementsAre("cue 27"));
  const auto* read = dynamic_cast<const StatsByRankTask*>(GetPendingTasks().head.get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->firstRank, 91u);
}

TEST_F(LeaderboardInputTest, XCyclesTheViewsFromTheirTopAndYSwitchesTheBoard) {
  LeaderboardData& board = GetLeaderboardData();
  // A row well down the list, so the overall read from rank 1 below shows that changing views goes
  // back to the top.
  board.firstRow = 30;
  Press(kMenuX);
  EXPECT_EQ(board.viewMode, LeaderboardView::AroundMe);
  EXPECT_NE(dynamic_cast<const StatsByXuidTask*>(GetPendingTasks().head.get()), nullptr);
  Complete();
  Press(kMenuX);
  EXPECT_EQ(board.viewMode, LeaderboardView::Overall);
  const auto* read = dynamic_cast<const StatsByRankTask*>(GetPendingTasks().head.get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->firstRank, 1u);
  Complete();
  Press(kMenuX);
  EXPECT_EQ(board.viewMode, LeaderboardView::Friends);
  Complete();
  // Y changes the board and leaves the view alone; the second press returns to board 0.
  Press(kMenuY);
  EXPECT_EQ(board.table, 1);
  EXPECT_EQ(board.viewMode, LeaderboardView::Friends);
  Complete();
  Press(kMenuY);
  EXPECT_EQ(board.table, 0);
  EXPECT_THAT(LeaderboardCalls(), ElementsAre("cue 27", "cue 27", "cue 27", "cue 27", "cue 27"));
}

TEST_F(LeaderboardInputTest, BackReturnsToTheMenuItCameFromAndNothingElseActs) {
  struct Case {
    GameState state;
    const char* menu;
  } const cases[] = {{GameState::Paused, "ShowPauseMenu(0)"},
                     {GameState::FrontEnd, "ShowMainMenu(0)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.menu);
    GetLeaderboardData() = LeaderboardData{};
    GetGameFlowState().gameState = c.state;
    FriendsRows(3);
    LeaderboardCalls().clear();
    // Four buttons go down in one frame and back wins, so the board, the cursor and the task list
    // stay untouched.
    Press(kMenuBack | kMenuY | kMenuDown | kMenuA);
    EXPECT_THAT(LeaderboardCalls(), ElementsAre("cue 26", c.menu));
    EXPECT_EQ(GetLeaderboardData().table, 0);
    EXPECT_EQ(GetLeaderboardData().cursor, 0);
    EXPECT_EQ(PendingCount(), 0);
  }
}

TEST_F(LeaderboardInputTest, WhileLoadingOnlyBackActs) {
  FriendsRows(25);
  // Each flag is set alone, through a pointer to member, to show that either one is enough to
  // block the other buttons.
  for (uint8_t LeaderboardData::*flag :
       {&LeaderboardData::inFlight, &LeaderboardData::refreshPending}) {
    GetLeaderboardData().*flag = 1;
    for (uint32_t pressed : {kMenuUp, kMenuDown, kMenuA, kMenuX, kMenuY, kMenuLB, kMenuRB}) {
      Press(pressed);
    }
    EXPECT_THAT(LeaderboardCalls(), IsEmpty());
    EXPECT_EQ(GetLeaderboardData().cursor, 0);
    EXPECT_EQ(GetLeaderboardData().firstRow, 0);
    Press(kMenuBack);
    EXPECT_THAT(LeaderboardCalls(), ElementsAre("cue 26", "ShowMainMenu(0)"));
    LeaderboardCalls().clear();
    GetLeaderboardData().*flag = 0;
  }
}

TEST_F(LeaderboardInputTest, ARowOpensItsPlayerCardOrTheSignin) {
  FriendsRows(3);
  struct Case {
    SigninState state;
    const char* call;
  } const cases[] = {{SigninState::SignedInOnline, "GamerCard(0x65)"},
                     {SigninState::SignedInLocally, "GamerCard(0x65)"},
                     {SigninState::NotSignedIn, "Signin"}};
  // Row 1 has XUID 101, which is the 0x65 in the expected call.
  GetLeaderboardData().cursor = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    GetPlayerSlot(0)->signinState = c.state;
    LeaderboardCalls().clear();
    Press(kMenuA);
    EXPECT_THAT(LeaderboardCalls(), ElementsAre("cue 27", c.call));
  }
  // Signed out, the rows still move but the board does not.
  LeaderboardCalls().clear();
  // The last case left slot 0 not signed in, and these presses depend on that. Down gives the one
  // cue; RB, X and Y give neither a cue nor a read.
  Press(kMenuDown);
  Press(kMenuRB);
  Press(kMenuX);
  Press(kMenuY);
  EXPECT_THAT(LeaderboardCalls(), ElementsAre("cue 25"));
  EXPECT_EQ(GetLeaderboardData().viewMode, LeaderboardView::Friends);
  EXPECT_EQ(PendingCount(), 0);
  // Without a claimed controller a row opens nothing.
  GetGameFlowState().claimedController = -1;
  LeaderboardCalls().clear();
  // Slot 0 is still not signed in, yet the sign-in does not open either, and there is no cue.
  Press(kMenuA);
  EXPECT_THAT(LeaderboardCalls(), IsEmpty());
}

TEST_F(LeaderboardInputTest, AnEmptyScreenReadsOnceThePlayerIsOnline) {
  GetPlayerSlot(0)->signinState = SigninState::NotSignedIn;
  OpenLeaderboards();
  // No button is pressed. The handler itself asks for rows once the player is online and the
  // screen is empty, so a sign-in after opening needs no further action.
  Press(0);
  EXPECT_EQ(PendingCount(), 0);
  GetPlayerSlot(0)->signinState = SigninState::SignedInOnline;
  Press(0);
  EXPECT_EQ(PendingCount(), 2);  // the friends list, then the rows
  // One flag covers both tasks.
  EXPECT_EQ(GetLeaderboardData().inFlight, 1);
}

TEST_F(LeaderboardInputTest, OpeningTakesTheRunningGamesBoard) {
  // Here before is the table already chosen and running is the game's own. While playing or
  // paused, a running 0 or 1 replaces the choice; 7 is neither board and ends at 1, the value it
  // had. In the front end the result is 0 although both inputs are 1.
  struct Case {
    GameState state;
    uint32_t running;
    int32_t before, table;
  } const cases[] = {{GameState::Playing, 1, 0, 1},
                     {GameState::Paused, 0, 1, 0},
                     {GameState::Paused, 7, 1, 1},
                     {GameState::FrontEnd, 1, 1, 0}};
  for (const Case& c : cases) {
    GetLeaderboardData() = LeaderboardData{};
    GetLeaderboardData().table = c.before;
    // Starts away from the friends view, so the check below proves that opening resets it.
    GetLeaderboardData().viewMode = LeaderboardView::Overall;
    GetGameFlowState().gameState = c.state;
    GetGameFlowState().leaderboardTable = c.running;
    OpenLeaderboards();
    EXPECT_EQ(GetLeaderboardData().table, c.table);
    EXPECT_EQ(GetLeaderboardData().viewMode, LeaderboardView::Friends);
    // Together with the fresh data at the top of the loop, this leaves the next case no earlier
    // request to fold into.
    DropPendingTasks();
  }
}

}  // namespace
}  // namespace starvane::testing
