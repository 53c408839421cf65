// Leaderboard reads and the friends list: enumerators (kernel handles, closed with
// CloseHandle) that fill a caller's buffer with one asynchronous XEnumerate, and the
// direct read of chosen players' rows. Rows rank by rating, the earlier score first
// among equals, then the lower XUID. A player's friends are the store's other profiles.
// Views 0 and 1 exist (one per game mode); a spec naming another is refused.
#pragma once

#include <cstdint>

#include "console/kernel/handles.h"
#include "console/xam/online_records.h"

namespace console::xam {

// kErrorSuccess with the buffer size a page needs and the enumerator; the page holds
// `row_count` rows from rank `first_rank` (1-based) of the requested view (the first `StatsSpec`).
uint32_t XUserCreateStatsEnumeratorByRank(uint32_t title_id, uint32_t first_rank,
                                          uint32_t row_count, uint32_t spec_count,
                                          const StatsSpec* specs, uint32_t* buffer_size,
                                          kernel::Handle* enumerator);
// The same for the page of `row_count` rows with `xuid` in it, pages starting at ranks
// 1, 1 + row_count, ...; a player without a row gets no rows (the total still set).
uint32_t XUserCreateStatsEnumeratorByXuid(uint32_t title_id, uint64_t xuid, uint32_t row_count,
                                          uint32_t spec_count, const StatsSpec* specs,
                                          uint32_t* buffer_size, kernel::Handle* enumerator);
// The profiles other than the one signed in on `user_index`, from the `first`th on, at
// most `count` (1..100) FriendRecord entries.
uint32_t XFriendsCreateEnumerator(uint32_t user_index, uint32_t first, uint32_t count,
                                  uint32_t* buffer_size, kernel::Handle* enumerator);
// Fills `buffer` (StatsReadResults, or FriendRecord entries) asynchronously; the item
// count is the overlapped result word.
uint32_t XEnumerate(kernel::Handle enumerator, void* buffer, uint32_t buffer_size,
                    uint32_t* item_count, XOverlapped* overlapped);
// The rows of the given players (rank 0 for a player without one). Without a buffer or
// with one too small: kErrorInsufficientBuffer and the size needed.
uint32_t XUserReadStats(uint32_t title_id, uint32_t xuid_count, const uint64_t* xuids,
                        uint32_t spec_count, const StatsSpec* specs, uint32_t* buffer_size,
                        void* buffer, XOverlapped* overlapped);

}  // namespace console::xam
