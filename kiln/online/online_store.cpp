#include "kiln/online/online_store.h"

#include <algorithm>
#include <atomic>

#include "kiln/logging/logging.h"
#include "kiln/online/gamertag.h"
#include "kiln/online/store/run_lock.h"

namespace kiln::online {
namespace {

uint32_t OnlineCategory() {
  return KILN_LOG_CATEGORY("online");
}

std::atomic<OnlineStore*> active_store{nullptr};

int64_t Key(uint64_t xuid) {
  return static_cast<int64_t>(xuid);  // a XUID is stored as the integer of its 64 bits
}

bool IsUnsigned32(int64_t value) {
  return value >= 0 && value <= int64_t{UINT32_MAX};
}

}  // namespace

OnlineStore* GetActiveStore() {
  return active_store.load();
}

void SetActiveStore(OnlineStore* store) {
  active_store.store(store);
}

OnlineStore::OnlineStore(std::string name, std::string notice)
    : name_(std::move(name)), notice_(std::move(notice)) {}

OnlineStore::~OnlineStore() = default;

template <typename Body>
bool OnlineStore::InTransaction(const char* what, Body body) {
  std::string error;
  if (!db_.Exec("BEGIN IMMEDIATE", &error)) {
    KILN_LOG_ERROR(OnlineCategory(), "{}: {} failed: {}", name_, what, error);
    return false;
  }
  if (!body() || !db_.Exec("COMMIT", &error)) {
    if (error.empty()) {
      error = db_.LastError();
    }
    std::string ignored;
    db_.Exec("ROLLBACK", &ignored);
    KILN_LOG_ERROR(OnlineCategory(), "{}: {} failed: {}", name_, what, error);
    return false;
  }
  return true;
}

void OnlineStore::ReportBadRow(const char* table, int64_t rowid, const std::string& fault) {
  if (reported_rows_.emplace(table, rowid).second) {
    KILN_LOG_ERROR(OnlineCategory(), "{}: table {}, row {}: {}; the row is ignored", name_, table,
                   rowid, fault);
  }
}

std::vector<Profile> OnlineStore::Profiles() {
  std::vector<Profile> profiles;
  Statement select(db_, "SELECT xuid, gamertag FROM profile ORDER BY seq, xuid");
  while (select.Step() == SQLITE_ROW) {
    const auto xuid = static_cast<uint64_t>(select.Int(0));
    std::string gamertag = select.ColumnType(1) == SQLITE_TEXT ? select.Text(1) : std::string();
    if (xuid == 0) {
      ReportBadRow("profile", select.Int(0), "the XUID is 0");
    } else if (!IsValidGamertag(gamertag)) {
      ReportBadRow("profile", select.Int(0),
                   fmt::format("the gamertag '{}' is not 1 to 15 of A-Z, 0-9 and space", gamertag));
    } else {
      profiles.push_back({xuid, std::move(gamertag)});
    }
  }
  return profiles;
}

std::optional<Profile> OnlineStore::FindProfile(uint64_t xuid) {
  for (Profile& profile : Profiles()) {
    if (profile.xuid == xuid) {
      return std::move(profile);
    }
  }
  return std::nullopt;
}

std::optional<Profile> OnlineStore::SlotProfile(uint32_t slot) {
  Statement select(db_, "SELECT rowid, slot, xuid FROM slot WHERE slot = ?1");
  select.Bind(1, int64_t{slot});
  if (select.Step() != SQLITE_ROW) {
    return std::nullopt;
  }
  const uint64_t xuid = static_cast<uint64_t>(select.Int(2));
  if (xuid == 0) {
    ReportBadRow("slot", select.Int(0), "the XUID is 0");
    return std::nullopt;
  }
  std::optional<Profile> profile = FindProfile(xuid);
  if (!profile) {
    ReportBadRow("slot", select.Int(0), fmt::format("no profile has the XUID {:016X}", xuid));
  }
  return profile;
}

std::optional<std::vector<uint8_t>> OnlineStore::TitleSetting(uint64_t xuid, uint32_t setting_id) {
  Statement select(db_,
                   "SELECT rowid, data FROM title_setting WHERE xuid = ?1 AND setting_id = ?2");
  select.Bind(1, Key(xuid)).Bind(2, int64_t{setting_id});
  if (select.Step() != SQLITE_ROW) {
    return std::nullopt;
  }
  if (select.ColumnType(1) != SQLITE_BLOB) {
    ReportBadRow("title_setting", select.Int(0), "the data is not a blob");
    return std::nullopt;
  }
  std::vector<uint8_t> data = select.Blob(1);
  if (data.empty() || data.size() > kMaxSettingSize) {
    ReportBadRow("title_setting", select.Int(0),
                 fmt::format("the data holds {} bytes, not 1 to {}", data.size(), kMaxSettingSize));
    return std::nullopt;
  }
  return data;
}

std::optional<int64_t> OnlineStore::GamerSetting(uint64_t xuid, uint32_t setting_id) {
  Statement select(db_,
                   "SELECT rowid, value FROM gamer_setting WHERE xuid = ?1 AND setting_id = ?2");
  select.Bind(1, Key(xuid)).Bind(2, int64_t{setting_id});
  if (select.Step() != SQLITE_ROW) {
    return std::nullopt;
  }
  if (select.ColumnType(1) != SQLITE_INTEGER || select.Int(1) < INT32_MIN ||
      select.Int(1) > INT32_MAX) {
    ReportBadRow("gamer_setting", select.Int(0), "the value is not a 32-bit integer");
    return std::nullopt;
  }
  return select.Int(1);
}

std::vector<AchievementUnlock> OnlineStore::Achievements(uint64_t xuid) {
  std::vector<AchievementUnlock> unlocks;
  Statement select(db_,
                   "SELECT rowid, achievement_id, unlocked_at FROM achievement WHERE xuid = ?1 "
                   "ORDER BY unlocked_seq, achievement_id");
  select.Bind(1, Key(xuid));
  while (select.Step() == SQLITE_ROW) {
    if (!IsUnsigned32(select.Int(1))) {
      ReportBadRow("achievement", select.Int(0),
                   fmt::format("the achievement id {} is out of range", select.Int(1)));
    } else if (select.Int(2) < 0) {
      ReportBadRow("achievement", select.Int(0), "the unlock time is negative");
    } else {
      unlocks.push_back(
          {static_cast<uint32_t>(select.Int(1)), static_cast<uint64_t>(select.Int(2))});
    }
  }
  return unlocks;
}

std::optional<int64_t> OnlineStore::Rating(uint32_t view_id, uint64_t xuid) {
  Statement select(db_, "SELECT rating FROM leaderboard WHERE view_id = ?1 AND xuid = ?2");
  select.Bind(1, int64_t{view_id}).Bind(2, Key(xuid));
  if (select.Step() != SQLITE_ROW) {
    return std::nullopt;
  }
  return select.Int(0);
}

std::vector<RatingRow> OnlineStore::RankedRows(uint32_t view_id) {
  std::vector<RatingRow> rows;
  std::vector<Profile> profiles = Profiles();
  Statement select(db_,
                   "SELECT rowid, xuid, rating FROM leaderboard WHERE view_id = ?1 "
                   "ORDER BY rating DESC, seq ASC, xuid ASC");
  select.Bind(1, int64_t{view_id});
  while (select.Step() == SQLITE_ROW) {
    const auto xuid = static_cast<uint64_t>(select.Int(1));
    auto profile = std::find_if(profiles.begin(), profiles.end(),
                                [xuid](const Profile& p) { return p.xuid == xuid; });
    if (select.ColumnType(2) != SQLITE_INTEGER) {
      ReportBadRow("leaderboard", select.Int(0), "the rating is not an integer");
    } else if (profile == profiles.end()) {
      ReportBadRow("leaderboard", select.Int(0),
                   fmt::format("no profile has the XUID {:016X}", xuid));
    } else {
      rows.push_back(
          {xuid, static_cast<uint32_t>(rows.size() + 1), select.Int(2), profile->gamertag});
    }
  }
  return rows;
}

std::optional<uint64_t> OnlineStore::CreateProfile(const std::string& gamertag) {
  if (!IsValidGamertag(gamertag)) {
    return std::nullopt;
  }
  uint64_t xuid = 0;
  const bool made = InTransaction("making a profile", [&] {
    Statement last(db_, "SELECT max(xuid), max(seq) FROM profile");
    if (last.Step() != SQLITE_ROW) {
      return false;
    }
    const uint64_t highest = static_cast<uint64_t>(last.Int(0));
    xuid = highest < kLocalUserXuid ? kLocalUserXuid : highest + 1;
    Statement insert(db_, "INSERT INTO profile(xuid, gamertag, seq) VALUES(?1, ?2, ?3)");
    insert.Bind(1, Key(xuid)).Bind(2, gamertag).Bind(3, last.Int(1) + 1);
    return insert.Step() == SQLITE_DONE;
  });
  return made ? std::optional<uint64_t>(xuid) : std::nullopt;
}

bool OnlineStore::BindSlot(uint32_t slot, uint64_t xuid) {
  if (slot >= kSlotCount) {
    return false;
  }
  return InTransaction("signing in", [&] {
    Statement clear(db_, "DELETE FROM slot WHERE slot = ?1 OR xuid = ?2");
    clear.Bind(1, int64_t{slot}).Bind(2, Key(xuid));
    if (clear.Step() != SQLITE_DONE) {
      return false;
    }
    if (xuid == 0) {
      return true;
    }
    Statement insert(db_, "INSERT INTO slot(slot, xuid) VALUES(?1, ?2)");
    insert.Bind(1, int64_t{slot}).Bind(2, Key(xuid));
    return insert.Step() == SQLITE_DONE;
  });
}

bool OnlineStore::WriteTitleSettings(uint64_t xuid, std::span<const TitleSettingValue> settings) {
  if (xuid == 0) {
    return false;
  }
  for (const TitleSettingValue& setting : settings) {
    if (setting.data.empty() || setting.data.size() > kMaxSettingSize) {
      return false;
    }
  }
  return InTransaction("writing profile settings", [&] {
    for (const TitleSettingValue& setting : settings) {
      Statement upsert(db_,
                       "INSERT INTO title_setting(xuid, setting_id, data) VALUES(?1, ?2, ?3) "
                       "ON CONFLICT(xuid, setting_id) DO UPDATE SET data = excluded.data");
      upsert.Bind(1, Key(xuid)).Bind(2, int64_t{setting.setting_id}).Bind(3, setting.data);
      if (upsert.Step() != SQLITE_DONE) {
        return false;
      }
    }
    return true;
  });
}

bool OnlineStore::UnlockAchievements(uint64_t xuid, std::span<const uint32_t> ids,
                                     uint64_t unlocked_at, std::vector<uint32_t>* newly) {
  if (xuid == 0) {
    return false;
  }
  std::vector<uint32_t> added;
  const bool done = InTransaction("writing achievements", [&] {
    for (uint32_t id : ids) {
      Statement insert(db_,
                       "INSERT OR IGNORE INTO achievement(xuid, achievement_id, unlocked_seq, "
                       "unlocked_at) VALUES(?1, ?2, (SELECT ifnull(max(unlocked_seq), 0) + 1 "
                       "FROM achievement), ?3)");
      insert.Bind(1, Key(xuid)).Bind(2, int64_t{id}).Bind(3, static_cast<int64_t>(unlocked_at));
      if (insert.Step() != SQLITE_DONE) {
        return false;
      }
      if (sqlite3_changes(db_.handle()) > 0) {
        added.push_back(id);
      }
    }
    return true;
  });
  if (done) {
    *newly = std::move(added);
  }
  return done;
}

bool OnlineStore::WriteRatings(uint64_t xuid, std::span<const ViewRating> ratings) {
  if (xuid == 0) {
    return false;
  }
  return InTransaction("writing a score", [&] {
    for (const ViewRating& entry : ratings) {
      Statement upsert(db_,
                       "INSERT INTO leaderboard(view_id, xuid, rating, seq) "
                       "VALUES(?1, ?2, ?3, (SELECT ifnull(max(seq), 0) + 1 FROM leaderboard)) "
                       "ON CONFLICT(view_id, xuid) DO UPDATE SET rating = excluded.rating, "
                       "seq = excluded.seq WHERE excluded.rating > leaderboard.rating");
      upsert.Bind(1, int64_t{entry.view_id}).Bind(2, Key(xuid)).Bind(3, entry.rating);
      if (upsert.Step() != SQLITE_DONE) {
        return false;
      }
    }
    return true;
  });
}

}  // namespace kiln::online
