// Writes the store refused for now (another connection holds SQLite's write lock), kept in
// the order made until the store lets them be written, and what the store's reads see of
// them meanwhile: a read the title makes right after a write (a leaderboard after a score,
// the settings at a sign-in) answers as if it were written.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "kiln/online/store_write.h"

namespace kiln::online {

// A leaderboard row as stored: its order among equal ratings is `seq`'s.
struct StoredRating {
  uint64_t xuid = 0;
  int64_t rating = 0;
  int64_t seq = 0;
  int64_t rowid = 0;  // 0 for a row a kept rating adds
};

class KeptWrites {
 public:
  struct Kept {
    StoreWrite write;
    std::chrono::steady_clock::time_point since;
  };

  bool empty() const { return kept_.empty(); }
  void Add(StoreWrite write);
  // The oldest, which is written first.
  const Kept& front() const { return kept_.front(); }
  void PopFront() { kept_.pop_front(); }
  // Every one, oldest first, leaving none.
  std::deque<Kept> TakeAll() { return std::exchange(kept_, {}); }

  // The profile on `slot` once these are written, from the one `stored` there (none: the
  // slot is empty).
  std::optional<uint64_t> SlotXuid(uint32_t slot, std::optional<uint64_t> stored) const;
  // The last data kept for the setting; none where none is kept.
  std::optional<std::vector<uint8_t>> TitleSetting(uint64_t xuid, uint32_t setting_id) const;
  // Adds to `unlocks`, the player's as stored, those kept that are not among them, in order.
  void AddAchievements(uint64_t xuid, std::vector<AchievementUnlock>* unlocks) const;
  // The higher of `stored` and the ratings kept for the player on the view.
  std::optional<int64_t> Rating(uint32_t view_id, uint64_t xuid,
                                std::optional<int64_t> stored) const;
  // `rows`, the view's as stored, with the ratings kept for it, each raising its player's row
  // or adding one, after every stored one in the order of equal ratings, as writing them
  // does; in rank order (rating, then that order, then XUID).
  void AddRatings(uint32_t view_id, std::vector<StoredRating>* rows) const;

 private:
  std::deque<Kept> kept_;
};

}  // namespace kiln::online
