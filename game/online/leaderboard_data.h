// What the leaderboard screen shows and how far its reads have got: the page on screen,
// the friends view's rows (paged without new reads), the friends' XUIDs and the state of
// the view, table and requests. Only the main thread touches it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace starvane {

constexpr int32_t kLeaderboardRowsPerPage = 10;
constexpr int32_t kMaxFriendRows = 101;  // at most 100 friends and the player
constexpr int32_t kMaxFriends = 100;
constexpr size_t kGamertagSize = 16;

struct LeaderboardRow {
  uint64_t xuid = 0;
  int64_t rating = 0;
  uint32_t rank = 0;  // 1-based; 0: the player has no row
  char gamertag[kGamertagSize] = {};
};

enum class LeaderboardView : int32_t {
  Friends = 0,
  AroundMe = 1,
  Overall = 2,
};

struct LeaderboardData {
  std::array<LeaderboardRow, kLeaderboardRowsPerPage> page = {};
  std::array<LeaderboardRow, kMaxFriendRows> friendsRowCache = {};  // sorted by rank
  int32_t friendsRowCount = 0;
  int32_t friendXuidCount = 0;
  std::array<uint64_t, kMaxFriendRows> friendXuids = {};  // the friends, then the player
  LeaderboardView viewMode = LeaderboardView::Friends;
  int32_t table = 0;           // 0 the first mode's board, 1 the second's
  uint8_t noData = 0;          // the last read ended with nothing to show
  uint8_t inFlight = 0;        // a request is queued or running
  int32_t totalRows = 0;       // rows of the whole view (friends: rows read)
  int32_t firstRow = 0;        // 0-based position of the page's first row in the view
  int32_t cursor = 0;          // highlighted row of the page
  int32_t shownRows = 0;       // valid rows of the page, 0..10
  uint8_t centreOnPlayer = 0;  // the next around-me request reads around the player
  uint8_t refreshPending = 0;  // a request was asked for while another was in flight
};

LeaderboardData& GetLeaderboardData();

}  // namespace starvane
