// The leaderboard data: what each read's results make of the page, the friends sort, the
// requests each view makes, and the one refresh a folded request gets; then the whole
// road over the store.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/online/leaderboard_requests.h"
#include "game/online/leaderboard_screen.h"
#include "game/online/live_pump.h"
#include "game/online/live_task.h"
#include "game/online/read_tasks.h"
#include "tests/game_online/leaderboard_fixture.h"

namespace starvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Reads no further than shownRows, so whatever an earlier read left in the rest of the page does
// not count.
std::vector<uint32_t> PageRanks() {
  const LeaderboardData& board = GetLeaderboardData();
  std::vector<uint32_t> ranks;
  for (int32_t i = 0; i < board.shownRows; ++i) {
    ranks.push_back(board.page[i].rank);
  }
  return ranks;
}

// The list keeps ownership, so the pointer is good only until the tasks are dropped or pumped. It
// is null for an empty list, and a dynamic_cast of it then gives null too.
const LiveTask* FirstPending() {
  return GetPendingTasks().head.get();
}

TEST_F(LeaderboardTest, FriendsSortPutsRankedRowsFirstAndThePlayerSixthWhenPossible) {
  struct Case {
    const char* name;
    std::vector<TestRow> rows;
    uint64_t own;
    int32_t firstRow, cursor, shown;
    std::vector<uint32_t> ranks;
  };
  // RankedRows gives XUID 100 + rank, while the case names count positions from 0: XUID 128 is
  // rank 28 at position 27. Five rows above it would start the page at 22, but the last full page
  // of 30 rows starts at 20, so the cursor is 7. XUID 113 at position 12 fits: the page starts at
  // 12 - 5 = 7 and the cursor is 5.
  std::vector<TestRow> thirty = RankedRows(30);
  // In the first case ranks 5, 0, 2 sort to 2, 5, 0, and the player, XUID 1 with rank 5, lands at
  // position 1. An own XUID of 0 matches no row and leaves the cursor at the top.
  const std::vector<Case> cases = {
      {"ranks 5, 0, 2", {{1, 5}, {2, 0}, {3, 2}}, 1, 0, 1, 3, {2, 5, 0}},
      {"unranked keep their order", {{1, 0}, {2, 7}, {3, 0}}, 3, 0, 2, 3, {7, 0, 0}},
      {"3 rows, player at 1", RankedRows(3), 102, 0, 1, 3, {1, 2, 3}},
      {"30 rows, player at 27", thirty, 128, 20, 7, 10, {21, 22, 23, 24, 25, 26, 27, 28, 29, 30}},
      {"30 rows, player at 12", thirty, 113, 7, 5, 10, {8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
      {"own XUID unknown", RankedRows(3), 0, 0, 0, 3, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GetLeaderboardData() = LeaderboardData{};
    GetLeaderboardData().inFlight = 1;
    // The view's total is 0 here, yet totalRows must equal the number of rows: the friends sort
    // counts what it was given.
    TestResults results(c.rows, 0);
    SortLeaderboardRows(results.get(), c.own);
    const LeaderboardData& board = GetLeaderboardData();
    EXPECT_EQ(board.firstRow, c.firstRow);
    EXPECT_EQ(board.cursor, c.cursor);
    EXPECT_EQ(board.shownRows, c.shown);
    EXPECT_EQ(board.totalRows, static_cast<int32_t>(c.rows.size()));
    EXPECT_THAT(PageRanks(), ElementsAreArray(c.ranks));
    EXPECT_EQ(board.inFlight, 0);
    EXPECT_EQ(board.noData, 0);
  }
  // Rows without a rank keep the order they were read in.
  TestResults unranked({{1, 0}, {2, 7}, {3, 0}}, 0);
  SortLeaderboardRows(unranked.get(), 0);
  // Both of these rows have rank 0, so only their XUIDs can show that the order held.
  EXPECT_EQ(GetLeaderboardData().page[1].xuid, 1u);
  EXPECT_EQ(GetLeaderboardData().page[2].xuid, 3u);
}

TEST_F(LeaderboardTest, PlatformCountsAndGamertagsAreBoundedWhenCopied) {
  // A platform answering more rows than were asked for, and a gamertag of 16 characters
  // with no terminator.
  std::vector<TestRow> many = RankedRows(120);
  many[0].gamertag = "ABCDEFGHIJKLMNOP";
  TestResults results(many, 120);
  SortLeaderboardRows(results.get(), 0);
  EXPECT_EQ(GetLeaderboardData().friendsRowCount, kMaxFriendRows);
  EXPECT_EQ(GetLeaderboardData().shownRows, 10);
  // The page's copy keeps 15 of the 16 characters and ends with a terminator, so it can be used as
  // a C string.
  EXPECT_STREQ(GetLeaderboardData().page[0].gamertag, "ABCDEFGHIJKLMNO");

  // A page read shows at most ten rows however many come back, but takes its total from the view,
  // here 120.
  CompleteLeaderboardRead(results.get());
  EXPECT_EQ(GetLeaderboardData().shownRows, 10);
  EXPECT_EQ(GetLeaderboardData().totalRows, 120);

  std::vector<FriendRecord> friends(150);
  for (size_t i = 0; i < friends.size(); ++i) {
    friends[i].xuid = 1000 + i;
  }
  // The lambda borrows the local vector, and the checks below read its effects, so the call must
  // have finished by the time it returns.
  RunOnGuestThread([&] { CollectFriendXuids(friends.data(), 150, 0); });
  const LeaderboardData& board = GetLeaderboardData();
  EXPECT_EQ(board.friendXuidCount, kMaxFriendRows);  // 100 friends and the player
  EXPECT_EQ(board.friendXuids[99], 1099u);
  EXPECT_EQ(board.friendXuids[100], kiln::online::kLocalUserXuid);
  std::array<uint64_t, kMaxFriendRows> copied{};
  // The caller's count limits the copy, so a short buffer gets just its 5 entries.
  EXPECT_EQ(CopyFriendXuids(copied.data(), 5), 5);
  EXPECT_EQ(CopyFriendXuids(copied.data(), kMaxFriendRows), kMaxFriendRows);
}

TEST_F(LeaderboardTest, PageReadsSetTheRowsOrNoData) {
  struct Case {
    const char* name;
    bool null;
    std::vector<TestRow> rows;
    uint32_t total;
    uint8_t noData;
    int32_t shown;
  };
  // noData and shownRows are set apart from each other: a total of 0 marks the board as having no
  // data even though three rows came with it, and a total of 25 does not help when no row came. A
  // null result is treated as an empty one. In each case inFlight is cleared, as the screen would
  // otherwise stay loading.
  const std::vector<Case> cases = {
      {"null", true, {}, 0, 1, 0},
      {"no rows", false, {}, 25, 1, 0},
      {"no total", false, RankedRows(3), 0, 1, 3},
      {"a page", false, RankedRows(3), 3, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GetLeaderboardData() = LeaderboardData{};
    GetLeaderboardData().inFlight = 1;
    TestResults results(c.rows, c.total);
    CompleteLeaderboardRead(c.null ? nullptr : results.get());
    EXPECT_EQ(GetLeaderboardData().noData, c.noData);
    EXPECT_EQ(GetLeaderboardData().shownRows, c.shown);
    EXPECT_EQ(GetLeaderboardData().inFlight, 0);
  }
}

TEST_F(LeaderboardTest, AroundMeFindsThePlayerAndKeepsTheFirstRowOnTheLastPage) {
  std::vector<TestRow> all = RankedRows(25);
  struct Case {
    const char* name;
    std::vector<TestRow> rows;
    uint64_t pivot;
    int32_t firstRow, cursor;
  };
  // The first row's rank gives firstRow, rank 21 becoming row 20, and the pivot's place in the
  // page gives the cursor: XUID 123 is third after 121 and 122, so 2. With 25 rows, rank 16 starts
  // the last full ten at row 15. An unranked first row has rank 0 and must give row 0, not -1.
  const std::vector<Case> cases = {
      {"page from rank 21", {all.begin() + 20, all.end()}, 123, 20, 2},
      {"page from rank 16", {all.begin() + 15, all.end()}, 118, 15, 2},
      {"unranked first row", {{7, 0}, {8, 0}}, 8, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GetLeaderboardData() = LeaderboardData{};
    GetLeaderboardData().inFlight = 1;
    TestResults results(c.rows, 25);
    CompleteAroundMeRead(results.get(), c.pivot);
    EXPECT_EQ(GetLeaderboardData().firstRow, c.firstRow);
    EXPECT_EQ(GetLeaderboardData().cursor, c.cursor);
    EXPECT_EQ(GetLeaderboardData().inFlight, 0);
  }
}

TEST_F(LeaderboardTest, AroundMeWithoutARowFallsBackToARankRead) {
  LeaderboardData& board = GetLeaderboardData();
  board.viewMode = LeaderboardView::AroundMe;
  board.centreOnPlayer = 1;
  RequestLeaderboardRows();
  ASSERT_EQ(PendingCount(), 1);
  const auto* around = dynamic_cast<const StatsByXuidTask*>(FirstPending());
  ASSERT_NE(around, nullptr);
  EXPECT_EQ(around->pivotXuid, kiln::online::kLocalUserXuid);
  // The request uses the flag up. The refresh further down therefore goes by rank instead of
  // asking around the player a second time.
  EXPECT_EQ(board.centreOnPlayer, 0);
  // Removes the task but leaves inFlight set, so the completion below runs as it would for a real
  // read.
  DropPendingTasks();

  TestResults none({}, 25);
  CompleteAroundMeRead(none.get(), kiln::online::kLocalUserXuid);
  EXPECT_EQ(board.refreshPending, 1);
  EXPECT_EQ(board.inFlight, 0);
  // Completing the read only marks a refresh as wanted; this update is what turns the mark into a
  // request.
  UpdateLeaderboardScreen();
  EXPECT_EQ(board.refreshPending, 0);
  ASSERT_EQ(PendingCount(), 1);
  const auto* byRank = dynamic_cast<const StatsByRankTask*>(FirstPending());
  ASSERT_NE(byRank, nullptr);
  EXPECT_EQ(byRank->firstRank, 1u);
}

TEST_F(LeaderboardTest, EachViewAsksForItsReads) {
  LeaderboardData& board = GetLeaderboardData();
  board.table = 1;
  // Row 20 counted from 0 is rank 21, and the table number is passed on as the view id.
  board.firstRow = 20;
  board.viewMode = LeaderboardView::Overall;
  RequestLeaderboardRows();
  const auto* byRank = dynamic_cast<const StatsByRankTask*>(FirstPending());
  ASSERT_NE(byRank, nullptr);
  EXPECT_EQ(byRank->firstRank, 21u);
  EXPECT_EQ(byRank->viewId, 1u);
  DropPendingTasks();

  // Dropping the tasks does not clear this, and with it set the next request would only be folded
  // into a refresh.
  board.inFlight = 0;
  board.viewMode = LeaderboardView::Friends;
  board.table = 0;
  RequestLeaderboardRows();
  ASSERT_EQ(PendingCount(), 2);
  EXPECT_NE(dynamic_cast<const FriendsEnumTask*>(FirstPending()), nullptr);
  const auto* stats = dynamic_cast<const StatsForXuidsTask*>(FirstPending()->next.get());
  ASSERT_NE(stats, nullptr);
  EXPECT_EQ(stats->viewId, 0u);
}

TEST_F(LeaderboardTest, ARequestInFlightFoldsFurtherOnesIntoOneRefresh) {
  // Gives the first board one row, so the refreshed page has a rank to show.
  const uint64_t rival = *store().CreateProfile("RIVAL");
  ASSERT_TRUE(store().WriteRatings(rival, std::vector<kiln::online::ViewRating>{{0, 500}}));
  LeaderboardData& board = GetLeaderboardData();
  board.viewMode = LeaderboardView::Overall;
  // The first call queues a task and sets inFlight, the second sets refreshPending, and the third
  // finds it set and adds nothing.
  RequestLeaderboardRows();
  RequestLeaderboardRows();
  RequestLeaderboardRows();
  EXPECT_EQ(PendingCount(), 1);
  EXPECT_EQ(board.refreshPending, 1);
  // The first read completes in one frame; the refresh is asked for in that frame's update.
  RunFrames(1);
  // The pump cleared inFlight and the update in the same frame set it again for the refresh, so 1
  // here belongs to the second read.
  EXPECT_EQ(board.inFlight, 1);
  EXPECT_EQ(board.refreshPending, 0);
  RunFrames(3);
  EXPECT_EQ(board.inFlight, 0);
  EXPECT_EQ(PendingCount(), 0);
  EXPECT_THAT(PageRanks(), ElementsAre(1u));
}

TEST_F(LeaderboardTest, TheStoreFillsEveryView) {
  // Eleven rivals above the player, on the first board only.
  std::vector<uint64_t> rivals;
  // Ratings run from 9000 down to 8990, all above the player's 100, so the player is rank 12 at
  // position 11.
  for (int i = 0; i < 11; ++i) {
    rivals.push_back(*store().CreateProfile("RIVAL " + std::to_string(i)));
    ASSERT_TRUE(
        store().WriteRatings(rivals.back(), std::vector<kiln::online::ViewRating>{{0, 9000 - i}}));
  }
  ASSERT_TRUE(store().WriteRatings(kiln::online::kLocalUserXuid,
                                   std::vector<kiln::online::ViewRating>{{0, 100}}));
  // The reference stays valid throughout because the data is one shared object that reads fill in
  // place.
  const LeaderboardData& board = GetLeaderboardData();

  OpenLeaderboards();  // friends: every other profile, so all twelve rows
  RunFrames(4);
  EXPECT_EQ(board.inFlight, 0);
  EXPECT_EQ(board.totalRows, 12);
  // Position 11 less five rows would start the page at 6, but the last full ten of twelve rows
  // start at 2, which gives ranks 3 to 12 with the player at the bottom.
  EXPECT_THAT(PageRanks(), ElementsAre(3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u));
  EXPECT_STREQ(board.page[board.cursor].gamertag, kiln::online::kFirstGamertag);

  NextLeaderboardView();  // around me: the player's page of ten
  RunFrames(4);
  EXPECT_EQ(board.totalRows, 12);
  // Unlike the friends view, this one uses fixed pages: position 11 belongs to the page starting
  // at row 10, which holds just two rows.
  EXPECT_THAT(PageRanks(), ElementsAre(11u, 12u));
  EXPECT_EQ(board.firstRow, 10);
  EXPECT_EQ(board.page[board.cursor].xuid, kiln::online::kLocalUserXuid);

  NextLeaderboardView();  // overall
  RunFrames(4);
  EXPECT_THAT(PageRanks(), ElementsAre(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u));
  EXPECT_EQ(board.cursor, 0);

  NextLeaderboardTable();  // the second board has no scores
  RunFrames(4);
  EXPECT_EQ(board.noData, 1);
  EXPECT_EQ(board.shownRows, 0);

  // One rival scores on the second board; around me finds no row of the player there
  // and falls back to the board by rank.
  ASSERT_TRUE(store().WriteRatings(rivals[0], std::vector<kiln::online::ViewRating>{{1, 700}}));
  NextLeaderboardView();  // friends
  RunFrames(4);
  NextLeaderboardView();  // around me
  // Twice the usual frames, since the empty read around the player has to finish before the read
  // by rank can start.
  RunFrames(8);
  EXPECT_EQ(board.inFlight, 0);
  EXPECT_EQ(board.noData, 0);
  EXPECT_EQ(board.totalRows, 1);
  EXPECT_THAT(PageRanks(), ElementsAre(1u));
  EXPECT_EQ(board.page[0].xuid, rivals[0]);
}

}  // namespace
}  // namespace starvane::testing
