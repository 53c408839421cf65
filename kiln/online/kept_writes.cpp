/*
 * Holds refused writes in a queue and replays them, oldest first, over values read from the store.
 * Each query takes the stored value or rows, or looks for kept data alone, and changes nothing in
 * the queue. There is no locking here, so the caller must keep other threads out.
 */
#include "kiln/online/kept_writes.h"

#include <algorithm>
#include <utility>

namespace kiln::online {

void KeptWrites::Add(StoreWrite write) {
  kept_.push_back({std::move(write), std::chrono::steady_clock::now()});
}

// Replays each sign-in in turn. If slot 0 holds profile A and a kept write puts A on slot 1, slot
// 0 comes out empty; a write of XUID 0 to the slot empties it too.
std::optional<uint64_t> KeptWrites::SlotXuid(uint32_t slot, std::optional<uint64_t> stored) const {
  for (const Kept& kept : kept_) {
    if (const auto* write = std::get_if<SlotWrite>(&kept.write)) {
      // A sign-in clears the slot and the profile's other slot, as its rows do.
      if (write->slot == slot) {
        stored = write->xuid != 0 ? std::optional<uint64_t>(write->xuid) : std::nullopt;
      } else if (stored == write->xuid) {
        stored.reset();
      }
    }
  }
  return stored;
}

std::optional<std::vector<uint8_t>> KeptWrites::TitleSetting(uint64_t xuid,
                                                             uint32_t setting_id) const {
  std::optional<std::vector<uint8_t>> data;
  // Runs to the end without stopping, so a later write replaces an earlier one.
  for (const Kept& kept : kept_) {
    if (const auto* write = std::get_if<SettingsWrite>(&kept.write); write && write->xuid == xuid) {
      for (const TitleSettingValue& setting : write->settings) {
        if (setting.setting_id == setting_id) {
          data = setting.data;
        }
      }
    }
  }
  return data;
}

void KeptWrites::AddAchievements(uint64_t xuid, std::vector<AchievementUnlock>* unlocks) const {
  for (const Kept& kept : kept_) {
    const auto* write = std::get_if<AchievementsWrite>(&kept.write);
    if (write == nullptr || write->xuid != xuid) {
      continue;
    }
    for (uint32_t id : write->ids) {
      // Checked against the growing list, so an id kept twice keeps its first unlock time.
      if (std::none_of(unlocks->begin(), unlocks->end(),
                       [id](const AchievementUnlock& unlock) { return unlock.id == id; })) {
        unlocks->push_back({id, write->unlocked_at});
      }
    }
  }
}

std::optional<int64_t> KeptWrites::Rating(uint32_t view_id, uint64_t xuid,
                                          std::optional<int64_t> stored) const {
  for (const Kept& kept : kept_) {
    const auto* write = std::get_if<RatingsWrite>(&kept.write);
    if (write == nullptr || write->xuid != xuid) {
      continue;
    }
    for (const ViewRating& entry : write->ratings) {
      if (entry.view_id == view_id && (!stored || entry.rating > *stored)) {
        stored = entry.rating;
      }
    }
  }
  return stored;
}

void KeptWrites::AddRatings(uint32_t view_id, std::vector<StoredRating>* rows) const {
  // New places in the order start after the highest one among the rows. With A at 500 (seq 3) and
  // B at 400 (seq 4), a kept 500 for B gets seq 5 and ranks behind A.
  int64_t seq = 0;
  for (const StoredRating& row : *rows) {
    seq = std::max(seq, row.seq);
  }
  bool changed = false;
  for (const Kept& kept : kept_) {
    const auto* write = std::get_if<RatingsWrite>(&kept.write);
    if (write == nullptr) {
      continue;
    }
    for (const ViewRating& entry : write->ratings) {
      if (entry.view_id != view_id) {
        continue;
      }
      auto row = std::find_if(rows->begin(), rows->end(),
                              [&](const StoredRating& r) { return r.xuid == write->xuid; });
      if (row == rows->end()) {
        rows->push_back({write->xuid, entry.rating, ++seq, 0});
        // An equal or lower rating leaves the row alone, and so keeps its place among equals.
        changed = true;
      } else if (entry.rating > row->rating) {
        row->rating = entry.rating;
        row->seq = ++seq;
        changed = true;
      }
    }
  }
  if (changed) {
    std::sort(rows->begin(), rows->end(), [](const StoredRating& a, const StoredRating& b) {
      return a.rating != b.rating ? a.rating > b.rating
             : a.seq != b.seq     ? a.seq < b.seq
                                  : a.xuid < b.xuid;
    });
  }
}

}  // namespace kiln::online
