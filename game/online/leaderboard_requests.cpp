/*
 * Turns the leaderboard's current view and table into queued read tasks, and copies what they
 * deliver into the one LeaderboardData object. A request sets inFlight and appends one task, or
 * two for the friends view; the tasks' result hooks call the functions below, and the last hook of
 * a request clears inFlight. While inFlight is set, a further request only sets refreshPending,
 * which UpdateLeaderboardScreen later turns into a new request. Friends rows are cached together,
 * sorted and paged from memory, while the other views hold one page and read again to move.
 */
#include "game/online/leaderboard_requests.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "console/xam/user.h"
#include "game/core/game_flow_state.h"
#include "game/core/player_slots.h"
#include "game/online/live_task.h"
#include "game/online/read_tasks.h"

namespace starvane {
namespace {

class RankPageRead final : public StatsByRankTask {
 public:
  using StatsByRankTask::StatsByRankTask;
  void OnResults(const StatsReadResults* results) override { CompleteLeaderboardRead(results); }
};

class AroundMeRead final : public StatsByXuidTask {
 public:
  using StatsByXuidTask::StatsByXuidTask;
  void OnResults(const StatsReadResults* results) override {
    CompleteAroundMeRead(results, pivotXuid);
  }
};

// First half of the friends request. It leaves inFlight set, because the board has no rows until
// FriendsStatsRead has delivered.
class FriendsListRead final : public FriendsEnumTask {
 public:
  using FriendsEnumTask::FriendsEnumTask;
  void OnResults(const FriendRecord* friends, uint32_t count) override {
    CollectFriendXuids(friends, count, userIndex);
  }
};

// Second half of the friends request. It takes the XUIDs from the board in ProvideXuids, not in
// its constructor, because the friends list has not been read yet when this task is queued.
class FriendsStatsRead final : public StatsForXuidsTask {
 public:
  FriendsStatsRead(uint32_t viewId, uint64_t ownXuid)
      : StatsForXuidsTask(viewId), ownXuid(ownXuid) {}
  int32_t ProvideXuids(uint64_t* out, int32_t capacity) override {
    return CopyFriendXuids(out, capacity);
  }
  void OnResults(const StatsReadResults* results) override {
    SortLeaderboardRows(results, ownXuid);
  }

  uint64_t ownXuid;
};

uint32_t CurrentViewId() {
  return GetLeaderboardData().table == 1 ? 1 : 0;
}

int32_t ClaimedController() {
  return GetGameFlowState().claimedController;
}

uint64_t XuidOf(int32_t userIndex) {
  uint64_t xuid = 0;
  if (console::xam::XUserGetXUID(static_cast<uint32_t>(userIndex), &xuid) != 0) {
    return 0;
  }
  return xuid;
}

LeaderboardRow CopyRow(const StatsRow& row) {
  LeaderboardRow out;
  out.xuid = row.xuid;
  out.rating = row.rating;
  out.rank = row.rank;
  // The platform's text need not be terminated: copy at most what fits.
  const size_t length = strnlen(row.gamertag, sizeof(row.gamertag));
  // The cap of kGamertagSize - 1 leaves the last byte of the row's gamertag unwritten, as room for
  // the terminator.
  std::memcpy(out.gamertag, row.gamertag, std::min(length, kGamertagSize - 1));
  return out;
}

// The first view's rows returned, at most `limit`.
int32_t ReturnedRows(const StatsView& view, int32_t limit) {
  return static_cast<int32_t>(std::min<uint32_t>(view.rowCount, static_cast<uint32_t>(limit)));
}

// Capped before the cast, because a larger count would turn negative: 3000000000 becomes
// 2147483647.
int32_t TotalRows(const StatsView& view) {
  return static_cast<int32_t>(std::min<uint32_t>(view.totalViewRows, INT32_MAX));
}

}  // namespace

LeaderboardData& GetLeaderboardData() {
  static LeaderboardData data;
  return data;
}

void RequestLeaderboardRows() {
  LeaderboardData& board = GetLeaderboardData();
  // This return comes before any reset, so the running read's state stays as it is. It also keeps
  // centreOnPlayer for the refresh that follows.
  if (board.inFlight != 0) {
    board.refreshPending = 1;
    return;
  }
  board.inFlight = 1;
  board.noData = 0;
  board.cursor = 0;
  board.shownRows = 0;
  board.friendsRowCount = 0;
  const int32_t controller = ClaimedController();
  const uint64_t ownXuid = XuidOf(controller);
  const uint32_t viewId = CurrentViewId();
  const PlayerSlot& slot = *GetPlayerSlot(controller);
  switch (board.viewMode) {
    case LeaderboardView::Friends:
      // The order matters: tasks run one at a time in the order appended, and the first fills
      // friendXuids, which the second hands out.
      AppendLiveTask(std::make_unique<FriendsListRead>(controller));
      AppendLiveTask(std::make_unique<FriendsStatsRead>(viewId, ownXuid));
      break;
    case LeaderboardView::AroundMe:
      if (slot.signinState == SigninState::SignedInOnline && board.centreOnPlayer != 0) {
        AppendLiveTask(std::make_unique<AroundMeRead>(viewId, slot.userId));
        break;
      }
      [[fallthrough]];
    case LeaderboardView::Overall:
      // firstRow counts from 0 and ranks from 1, so a page at firstRow 0 is read from rank 1.
      AppendLiveTask(
          std::make_unique<RankPageRead>(viewId, static_cast<uint32_t>(board.firstRow) + 1));
      break;
  }
  // Centring holds for one request. Paging on from the around-me page then takes the fall-through
  // and reads by rank.
  board.centreOnPlayer = 0;
}

void UpdateLeaderboardScreen() {
  LeaderboardData& board = GetLeaderboardData();
  // Going offline drops the folded refresh, so it is not made when the player comes back.
  if (!IsPlayerOnline()) {
    board.refreshPending = 0;
    return;
  }
  if (board.refreshPending != 0 && board.inFlight == 0) {
    board.refreshPending = 0;
    RequestLeaderboardRows();
  }
}

void CopyLeaderboardPage() {
  LeaderboardData& board = GetLeaderboardData();
  // The last page may be short, and a firstRow past the end gives 0. If a page held 10 rows, 23
  // cached rows with firstRow 20 would give 3.
  const int32_t n = std::clamp(board.friendsRowCount - board.firstRow, 0, kLeaderboardRowsPerPage);
  board.shownRows = n;
  if (n > 0) {
    std::copy_n(board.friendsRowCache.begin() + board.firstRow, n, board.page.begin());
  }
}

int32_t CompareLeaderboardRows(const LeaderboardRow* a, const LeaderboardRow* b) {
  const auto rankA = static_cast<int32_t>(a->rank);
  const auto rankB = static_cast<int32_t>(b->rank);
  // Rank 0 means no rank. Rank 3 against 7 gives -1 here; 3 against 0 gives -1 and 0 against 3
  // gives 1 further down, and two rows of rank 0 are equal.
  if (rankA > 0 && rankB > 0) {
    return rankA < rankB ? -1 : (rankA > rankB ? 1 : 0);
  }
  if (a->rank != 0) {
    return -1;
  }
  return b->rank != 0 ? 1 : 0;
}

void CompleteLeaderboardRead(const StatsReadResults* results) {
  LeaderboardData& board = GetLeaderboardData();
  if (results == nullptr) {
    board.noData = 1;
  } else {
    const StatsView& view = results->views[0];
    board.shownRows = ReturnedRows(view, kLeaderboardRowsPerPage);
    board.totalRows = TotalRows(view);
    if (board.totalRows == 0 || board.shownRows == 0) {
      board.noData = 1;
    } else {
      std::transform(view.rows, view.rows + board.shownRows, board.page.begin(), CopyRow);
    }
  }
  // Cleared on the empty and null paths too, since a flag left set would block input and turn
  // later requests into refreshes that never start.
  board.inFlight = 0;
}

namespace {

// The around-me page; false when there is nothing to show.
bool CopyAroundMePage(const StatsReadResults* results, uint64_t pivotXuid) {
  LeaderboardData& board = GetLeaderboardData();
  if (results == nullptr) {
    return false;
  }
  const StatsView& view = results->views[0];
  if (view.rowCount == 0) {
    // The player has no row here: still in flight, so this folds into a refresh, which
    // reads by rank.
    RequestLeaderboardRows();
  }
  board.shownRows = ReturnedRows(view, kLeaderboardRowsPerPage);
  board.totalRows = TotalRows(view);
  if (board.totalRows == 0 || board.shownRows == 0) {
    return false;
  }
  for (int32_t i = 0; i < board.shownRows; ++i) {
    board.page[i] = CopyRow(view.rows[i]);
    // The request set cursor to 0, so it stays on the top row when the player is not among the
    // rows copied.
    if (board.page[i].xuid == pivotXuid) {
      board.cursor = i;
    }
  }
  const uint32_t firstRank = board.page[0].rank;
  const int32_t lastPage = board.totalRows / kLeaderboardRowsPerPage * kLeaderboardRowsPerPage;
  // Puts firstRow where the page really starts, so paging goes on from there: a first rank of 41
  // gives firstRow 40 when the view is long enough.
  board.firstRow =
      firstRank == 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(firstRank - 1, lastPage));
  return true;
}

}  // namespace

void CompleteAroundMeRead(const StatsReadResults* results, uint64_t pivotXuid) {
  if (!CopyAroundMePage(results, pivotXuid)) {
    GetLeaderboardData().noData = 1;
  }
  // Must stay after CopyAroundMePage. With inFlight already 0, the request made in there would
  // start at once and this line would then mark it as finished.
  GetLeaderboardData().inFlight = 0;
}

void CollectFriendXuids(const FriendRecord* friends, uint32_t count, int32_t userIndex) {
  LeaderboardData& board = GetLeaderboardData();
  const int32_t n = static_cast<int32_t>(std::min<uint32_t>(count, kMaxFriends));
  board.friendXuidCount = n;
  if (friends != nullptr) {
    std::transform(friends, friends + n, board.friendXuids.begin(),
                   [](const FriendRecord& record) { return record.xuid; });
  }
  // The player goes in the slot after the friends, so friendXuids needs room for kMaxFriends + 1
  // entries. The count takes that slot in only when the call succeeds.
  if (console::xam::XUserGetXUID(static_cast<uint32_t>(userIndex), &board.friendXuids[n]) == 0) {
    board.friendXuidCount = n + 1;
  }
}

int32_t CopyFriendXuids(uint64_t* xuids, int32_t capacity) {
  const LeaderboardData& board = GetLeaderboardData();
  const int32_t n = std::clamp(std::min(board.friendXuidCount, capacity), 0, kMaxFriendRows);
  std::copy_n(board.friendXuids.begin(), n, xuids);
  return n;
}

void SortLeaderboardRows(const StatsReadResults* results, uint64_t ownXuid) {
  LeaderboardData& board = GetLeaderboardData();
  if (results == nullptr) {
    board.noData = 1;
    board.inFlight = 0;
    return;
  }
  const StatsView& view = results->views[0];
  const int32_t n = ReturnedRows(view, kMaxFriendRows);
  // The number of rows cached, not the view's own total, because paging in this view moves over
  // the cache.
  board.totalRows = n;
  board.friendsRowCount = n;
  auto* rows = board.friendsRowCache.data();
  std::transform(view.rows, view.rows + n, rows, CopyRow);
  // A stable sort: rows without a rank keep the order they were read in.
  std::stable_sort(rows, rows + n, [](const LeaderboardRow& a, const LeaderboardRow& b) {
    return CompareLeaderboardRows(&a, &b) < 0;
  });
  board.firstRow = 0;
  board.cursor = 0;
  const auto own = std::find_if(
      rows, rows + n, [ownXuid](const LeaderboardRow& row) { return row.xuid == ownXuid; });
  if (own != rows + n) {
    // The player's row as the sixth row when the rows allow it.
    const auto j = static_cast<int32_t>(own - rows);
    // With the player at j = 8 and enough rows below, firstRow is 3 and the cursor 5. Near the end
    // the page start is held at n - kLeaderboardRowsPerPage, so the page stays full and the cursor
    // lands lower.
    board.firstRow = j < 5 ? 0 : std::min(j - 5, std::max(n - kLeaderboardRowsPerPage, 0));
    board.cursor = j - board.firstRow;
  }
  // Reads firstRow and friendsRowCount, so both must be set before this call.
  CopyLeaderboardPage();
  board.inFlight = 0;
}

}  // namespace starvane
