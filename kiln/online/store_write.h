// The store's writes that wait for a store another connection holds: each a record that
// puts its rows in inside a transaction the store opens, and names itself for the log.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "kiln/online/sqlite_db.h"
#include "kiln/online/store_records.h"

namespace kiln::online {

// Signs `xuid` in on `slot`, or signs the slot out with 0.
struct SlotWrite {
  uint32_t slot = 0;
  uint64_t xuid = 0;
};

struct SettingsWrite {
  uint64_t xuid = 0;
  std::vector<TitleSettingValue> settings;
};

// Unlocks those not unlocked yet.
struct AchievementsWrite {
  uint64_t xuid = 0;
  std::vector<uint32_t> ids;
  uint64_t unlocked_at = 0;
};

// Keeps, per view, the higher of the stored and the given rating.
struct RatingsWrite {
  uint64_t xuid = 0;
  std::vector<ViewRating> ratings;
};

using StoreWrite = std::variant<SlotWrite, SettingsWrite, AchievementsWrite, RatingsWrite>;

// The write's rows on `db`, inside its transaction; false where a statement failed. The
// achievements it unlocks go into `newly` where one is given, in the order given.
bool ApplyWrite(SqliteDb& db, const StoreWrite& write, std::vector<uint32_t>* newly);

// The write's player.
uint64_t WriteXuid(const StoreWrite& write);
// The write as its failure's line names it: "writing a score".
const char* WriteAction(const StoreWrite& write);
// The write in words, its player named `player`: "a score (12500 on leaderboard 1 for PLAYER
// 1)", "2 achievements (3, 5 for PLAYER 1)", "a sign-in (PLAYER 2 on controller 2)".
std::string DescribeWrite(const StoreWrite& write, const std::string& player);

}  // namespace kiln::online
