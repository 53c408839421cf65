// The leaderboard screen's reads: RequestLeaderboardRows turns the current view and table
// into read tasks, and the result hooks below copy what the reads deliver into the
// leaderboard data. A request asked for while one is in flight is folded into one refresh,
// made by UpdateLeaderboardScreen once the first has completed.
#pragma once

#include <cstdint>

#include "console/xam/online_records.h"
#include "game/online/leaderboard_data.h"

namespace starvane {

void RequestLeaderboardRows();
// Fills the page from the friends rows, from the first row on.
void CopyLeaderboardPage();
// Ranked rows first, by ascending rank; rows without a rank last.
int32_t CompareLeaderboardRows(const LeaderboardRow* a, const LeaderboardRow* b);

// The result hooks; null results: the read delivered nothing.
void CompleteLeaderboardRead(const console::xam::StatsReadResults* results);
void CompleteAroundMeRead(const console::xam::StatsReadResults* results, uint64_t pivotXuid);
// The friends' XUIDs, then the XUID of `userIndex`'s player when it is known.
void CollectFriendXuids(const console::xam::FriendRecord* friends, uint32_t count,
                        int32_t userIndex);
int32_t CopyFriendXuids(uint64_t* xuids, int32_t capacity);
void SortLeaderboardRows(const console::xam::StatsReadResults* results, uint64_t ownXuid);

}  // namespace starvane
