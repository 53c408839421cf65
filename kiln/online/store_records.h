// The records the local online store reads and writes: a profile, an achievement's unlock,
// a title setting, a leaderboard rating and a ranked row of a view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kiln::online {

// A XUID as the store's rows keep it: the integer of its 64 bits.
inline int64_t XuidKey(uint64_t xuid) {
  return static_cast<int64_t>(xuid);
}

struct Profile {
  uint64_t xuid = 0;
  std::string gamertag;
};

struct AchievementUnlock {
  uint32_t id = 0;
  uint64_t unlocked_at = 0;  // seconds since 1970
};

struct TitleSettingValue {
  uint32_t setting_id = 0;
  std::vector<uint8_t> data;  // 1 to kMaxSettingSize bytes
};

struct ViewRating {
  uint32_t view_id = 0;
  int64_t rating = 0;
};

// One row of a leaderboard view.
struct RatingRow {
  uint64_t xuid = 0;
  uint32_t rank = 0;  // 1-based, by rating (the earlier write, then the lower XUID, first)
  int64_t rating = 0;
  std::string gamertag;
};

}  // namespace kiln::online
