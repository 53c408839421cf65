/*
 * Turns a waiting write into SQL on a connection whose transaction the caller has begun, and into
 * words for the log. ApplyWrite picks the function for the record's kind, which runs its
 * statements row by row and stops at the first that fails. Rows written before the failure stay in
 * the transaction, so the caller has to roll it back. The functions that name a write read only
 * the record and touch no database.
 */
#include "kiln/online/store_write.h"

#include <fmt/format.h>

#include <iterator>

namespace kiln::online {
namespace {

bool ApplySlot(SqliteDb& db, const SlotWrite& write) {
  // Clears the player's old slot as well as this one, so a player holds one slot at most. With a
  // player on slot 0 signing in on slot 1, row 0 goes and row 1 is added.
  Statement clear(db, "DELETE FROM slot WHERE slot = ?1 OR xuid = ?2");
  clear.Bind(1, int64_t{write.slot}).Bind(2, XuidKey(write.xuid));
  if (clear.Step() != SQLITE_DONE) {
    return false;
  }
  // A sign-out ends here, so no row is kept for XUID 0.
  if (write.xuid == 0) {
    return true;
  }
  Statement insert(db, "INSERT INTO slot(slot, xuid) VALUES(?1, ?2)");
  insert.Bind(1, int64_t{write.slot}).Bind(2, XuidKey(write.xuid));
  return insert.Step() == SQLITE_DONE;
}

bool ApplySettings(SqliteDb& db, const SettingsWrite& write) {
  for (const TitleSettingValue& setting : write.settings) {
    // A setting already stored has its data replaced whole. An empty list runs no statement and
    // counts as success.
    Statement upsert(db,
                     "INSERT INTO title_setting(xuid, setting_id, data) VALUES(?1, ?2, ?3) "
                     "ON CONFLICT(xuid, setting_id) DO UPDATE SET data = excluded.data");
    upsert.Bind(1, XuidKey(write.xuid)).Bind(2, int64_t{setting.setting_id}).Bind(3, setting.data);
    if (upsert.Step() != SQLITE_DONE) {
      return false;
    }
  }
  return true;
}

bool ApplyAchievements(SqliteDb& db, const AchievementsWrite& write, std::vector<uint32_t>* newly) {
  for (uint32_t id : write.ids) {
    // An achievement already unlocked is ignored, which keeps its first time and sequence number.
    // A new one gets the highest number of all players plus one, or 1 in an empty table.
    Statement insert(db,
                     "INSERT OR IGNORE INTO achievement(xuid, achievement_id, unlocked_seq, "
                     "unlocked_at) VALUES(?1, ?2, (SELECT ifnull(max(unlocked_seq), 0) + 1 "
                     "FROM achievement), ?3)");
    insert.Bind(1, XuidKey(write.xuid))
        .Bind(2, int64_t{id})
        .Bind(3, static_cast<int64_t>(write.unlocked_at));
    if (insert.Step() != SQLITE_DONE) {
      return false;
    }
    // An ignored insert changes no row, so repeated ids are not reported as new. After a failure
    // `newly` may hold ids whose rows are about to be rolled back.
    if (newly != nullptr && sqlite3_changes(db.handle()) > 0) {
      newly->push_back(id);
    }
  }
  return true;
}

bool ApplyRatings(SqliteDb& db, const RatingsWrite& write) {
  for (const ViewRating& entry : write.ratings) {
    // The sequence number moves only with a higher rating, so a tie keeps its earlier place. With
    // 12500 stored, another 12500 changes nothing and still succeeds, while 13000 replaces it and
    // takes the next number.
    Statement upsert(db,
                     "INSERT INTO leaderboard(view_id, xuid, rating, seq) "
                     "VALUES(?1, ?2, ?3, (SELECT ifnull(max(seq), 0) + 1 FROM leaderboard)) "
                     "ON CONFLICT(view_id, xuid) DO UPDATE SET rating = excluded.rating, "
                     "seq = excluded.seq WHERE excluded.rating > leaderboard.rating");
    upsert.Bind(1, int64_t{entry.view_id}).Bind(2, XuidKey(write.xuid)).Bind(3, entry.rating);
    if (upsert.Step() != SQLITE_DONE) {
      return false;
    }
  }
  return true;
}

// "a score" or "2 scores".
std::string Count(size_t count, const char* one, const char* many) {
  return count == 1 ? std::string(one) : fmt::format("{} {}", count, many);
}

}  // namespace

bool ApplyWrite(SqliteDb& db, const StoreWrite& write, std::vector<uint32_t>* newly) {
  if (const auto* slot = std::get_if<SlotWrite>(&write)) {
    return ApplySlot(db, *slot);
  }
  if (const auto* settings = std::get_if<SettingsWrite>(&write)) {
    return ApplySettings(db, *settings);
  }
  if (const auto* achievements = std::get_if<AchievementsWrite>(&write)) {
    return ApplyAchievements(db, *achievements, newly);
  }
  // The last kind is taken without a test: a kind added to the variant needs its own branch above,
  // or this throws.
  return ApplyRatings(db, std::get<RatingsWrite>(write));
}

uint64_t WriteXuid(const StoreWrite& write) {
  // Compiles only while each kind of write has a `xuid` field.
  return std::visit([](const auto& record) { return record.xuid; }, write);
}

const char* WriteAction(const StoreWrite& write) {
  // In the order of the variant's kinds.
  constexpr const char* kActions[] = {"signing in", "writing profile settings",
                                      "writing achievements", "writing a score"};
  // Catches a kind added without its words, but not kinds put in another order.
  static_assert(std::size(kActions) == std::variant_size_v<StoreWrite>);
  return kActions[write.index()];
}

std::string DescribeWrite(const StoreWrite& write, const std::string& player) {
  if (const auto* slot = std::get_if<SlotWrite>(&write)) {
    // Slots count from 0 and controllers from 1, so slot 1 reads as controller 2.
    return slot->xuid == 0 ? fmt::format("a sign-out (controller {})", slot->slot + 1)
                           : fmt::format("a sign-in ({} on controller {})", player, slot->slot + 1);
  }
  std::vector<std::string> items;
  std::string what;
  if (const auto* settings = std::get_if<SettingsWrite>(&write)) {
    for (const TitleSettingValue& setting : settings->settings) {
      // Eight hexadecimal digits, so id 16 reads as 00000010.
      items.push_back(fmt::format("{:08X}", setting.setting_id));
    }
    what = Count(items.size(), "a setting", "settings");
  } else if (const auto* achievements = std::get_if<AchievementsWrite>(&write)) {
    for (uint32_t id : achievements->ids) {
      items.push_back(std::to_string(id));
    }
    what = Count(items.size(), "an achievement", "achievements");
  } else {
    for (const ViewRating& rating : std::get<RatingsWrite>(write).ratings) {
      items.push_back(fmt::format("{} on leaderboard {}", rating.rating, rating.view_id));
    }
    what = Count(items.size(), "a score", "scores");
  }
  return fmt::format("{} ({} for {})", what, fmt::join(items, ", "), player);
}

}  // namespace kiln::online
