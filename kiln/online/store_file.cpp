// Opening the store: what follows from the verdict on its files, setting a damaged one
// aside, the schema of a new one, and the fall-backs that keep the title running.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "kiln/logging/logging.h"
#include "kiln/online/online_store.h"
#include "kiln/online/store_check.h"

namespace kiln::online {
namespace {

constexpr int kBusyTimeoutMs = 2000;  // another instance holding the file

// Why the store's folder cannot be used, in words: a file where it or the nearest of its
// parents that is there should be a folder, else that it cannot be written.
std::string FolderFault(const std::filesystem::path& folder) {
  for (std::filesystem::path at = folder; at.has_relative_path(); at = at.parent_path()) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(at, ec);
    if (!std::filesystem::exists(status)) {
      continue;
    }
    if (std::filesystem::is_directory(status)) {
      break;
    }
    return at == folder ? "is a file, not a folder"
                        : "cannot be made: " + at.string() + " is a file, not a folder";
  }
  return "cannot be written";
}

constexpr const char* kSchema = R"sql(
BEGIN IMMEDIATE;
CREATE TABLE profile(xuid INTEGER PRIMARY KEY, gamertag TEXT NOT NULL,
                     seq INTEGER NOT NULL DEFAULT 0);
CREATE TABLE slot(slot INTEGER PRIMARY KEY, xuid INTEGER NOT NULL);
CREATE TABLE title_setting(xuid INTEGER NOT NULL, setting_id INTEGER NOT NULL,
                           data BLOB NOT NULL, PRIMARY KEY(xuid, setting_id));
CREATE TABLE gamer_setting(xuid INTEGER NOT NULL, setting_id INTEGER NOT NULL,
                           value INTEGER NOT NULL DEFAULT 0, PRIMARY KEY(xuid, setting_id));
CREATE TABLE achievement(xuid INTEGER NOT NULL, achievement_id INTEGER NOT NULL,
                         unlocked_seq INTEGER NOT NULL DEFAULT 0,
                         unlocked_at INTEGER NOT NULL DEFAULT 0,
                         PRIMARY KEY(xuid, achievement_id));
CREATE TABLE leaderboard(view_id INTEGER NOT NULL, xuid INTEGER NOT NULL,
                         rating INTEGER NOT NULL, seq INTEGER NOT NULL DEFAULT 0,
                         PRIMARY KEY(view_id, xuid));
INSERT INTO profile(xuid, gamertag, seq) VALUES(?1, ?2, 1);
INSERT INTO slot(slot, xuid) VALUES(0, ?1);
PRAGMA user_version = 1;
COMMIT;
)sql";

uint32_t OnlineCategory() {
  return KILN_LOG_CATEGORY("online");
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::array<char, 32> text{};
  std::strftime(text.data(), text.size(), "%Y%m%dT%H%M%SZ", &utc);
  return text.data();
}

// Moves the files found, as they are, to one free set of names: all of them or, when a
// rename fails, none, so that no journal stays behind to be dropped or replayed into the
// new store. The names they went to, in the order of kStoreFileSuffixes.
std::optional<std::vector<std::string>> SetAside(const std::filesystem::path& path,
                                                 std::string* error) {
  std::error_code ec;
  const auto taken = [&ec](const std::string& base) {
    return std::any_of(
        kStoreFileSuffixes.begin(), kStoreFileSuffixes.end(), [&](const char* suffix) {
          return std::filesystem::exists(std::filesystem::symlink_status(base + suffix, ec));
        });
  };
  std::string aside = path.string() + ".damaged-" + UtcStamp();
  for (int n = 2; taken(aside); ++n) {
    aside = path.string() + ".damaged-" + UtcStamp() + "-" + std::to_string(n);
  }
  std::vector<std::pair<std::string, std::string>> moved;
  for (const char* suffix : kStoreFileSuffixes) {
    const std::string from = path.string() + suffix;
    if (!std::filesystem::exists(std::filesystem::symlink_status(from, ec))) {
      continue;
    }
    std::filesystem::rename(from, aside + suffix, ec);
    if (ec) {
      *error = from + ": " + ec.message();
      for (auto back = moved.rbegin(); back != moved.rend(); ++back) {
        std::filesystem::rename(back->second, back->first, ec);
        if (ec) {
          *error += fmt::format("; {} stays at {} ({})", back->first, back->second, ec.message());
        }
      }
      return std::nullopt;
    }
    moved.emplace_back(from, aside + suffix);
  }
  std::vector<std::string> names;
  for (const auto& [from, to] : moved) {
    names.push_back(to);
  }
  return names;
}

bool CreateSchema(SqliteDb& db, std::string* error) {
  sqlite3_stmt* statement = nullptr;
  const char* rest = kSchema;
  // Statement by statement, so the first profile's values can be bound.
  while (rest != nullptr && *rest != '\0') {
    if (sqlite3_prepare_v2(db.handle(), rest, -1, &statement, &rest) != SQLITE_OK) {
      *error = db.LastError();
      db.Exec("ROLLBACK", error);
      return false;
    }
    if (statement == nullptr) {
      break;  // only white space was left
    }
    if (sqlite3_bind_parameter_count(statement) > 0) {
      sqlite3_bind_int64(statement, 1, static_cast<int64_t>(kLocalUserXuid));
      if (sqlite3_bind_parameter_count(statement) > 1) {
        sqlite3_bind_text(statement, 2, kFirstGamertag, -1, SQLITE_STATIC);
      }
    }
    const int rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
      *error = db.LastError();
      std::string ignored;
      db.Exec("ROLLBACK", &ignored);
      return false;
    }
  }
  return true;
}

}  // namespace

class StoreOpener {
 public:
  static std::unique_ptr<OnlineStore> InMemory(std::string notice) {
    std::unique_ptr<OnlineStore> store(new OnlineStore(":memory:", std::move(notice)));
    std::string error;
    if (!store->db_.Open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &error) ||
        !CreateSchema(store->db_, &error)) {
      KILN_LOG_ERROR(OnlineCategory(), "The in-memory online store cannot be made: {}", error);
    }
    return store;
  }

  static std::unique_ptr<OnlineStore> Folder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || ::access(folder.c_str(), W_OK) != 0) {
      KILN_LOG_ERROR(OnlineCategory(),
                     "The online store's folder {} {}; profiles, settings, achievements and "
                     "scores are kept in memory this run",
                     folder.string(), FolderFault(folder));
      return InMemory({});
    }
    const std::filesystem::path path = folder / kStoreFileName;
    Verdict verdict = JudgeStore(path);
    if (verdict.state == FileState::kUnreadable) {
      KILN_LOG_ERROR(OnlineCategory(),
                     "The online store {} cannot be opened ({}); it is left untouched and "
                     "the online services keep their data in memory this run",
                     path.string(), verdict.detail);
      return InMemory({});
    }
    if (verdict.state == FileState::kNewer) {
      KILN_LOG_ERROR(OnlineCategory(),
                     "The online store {} has schema version {}, newer than this program's "
                     "{}; it is left untouched and the online services keep their data in "
                     "memory this run",
                     path.string(), verdict.detail, kSchemaVersion);
      return InMemory({});
    }
    std::string notice;
    std::string error;
    if (verdict.state == FileState::kDamaged) {
      const std::optional<std::vector<std::string>> aside = SetAside(path, &error);
      if (!aside) {
        KILN_LOG_ERROR(OnlineCategory(),
                       "The online store {} is damaged ({}) and cannot be moved aside ({}); "
                       "the online services keep their data in memory this run",
                       path.string(), verdict.detail, error);
        return InMemory({});
      }
      notice = fmt::format(
          "The online store {} is damaged ({}); it was moved to {} and a new store was made",
          path.string(), verdict.detail, fmt::join(*aside, ", "));
      KILN_LOG_ERROR(OnlineCategory(), "{}", notice);
      verdict.state = FileState::kNew;
    }
    std::unique_ptr<OnlineStore> store(new OnlineStore(path.string(), notice));
    SqliteDb& db = store->db_;
    if (!db.Open(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &error)) {
      KILN_LOG_ERROR(OnlineCategory(),
                     "The online store {} cannot be opened ({}); the online services keep "
                     "their data in memory this run",
                     path.string(), error);
      return InMemory(notice);
    }
    sqlite3_busy_timeout(db.handle(), kBusyTimeoutMs);
    const std::optional<std::string> mode = db.QueryText("PRAGMA journal_mode = WAL", &error);
    if (!mode || *mode != "wal" || !db.Exec("PRAGMA synchronous = FULL", &error) ||
        (verdict.state == FileState::kNew && !CreateSchema(db, &error))) {
      KILN_LOG_ERROR(OnlineCategory(),
                     "The online store {} cannot be set up ({}); the online services keep "
                     "their data in memory this run",
                     path.string(), mode && error.empty() ? "journal mode " + *mode : error);
      return InMemory(store->notice_);
    }
    return store;
  }
};

std::unique_ptr<OnlineStore> OnlineStore::OpenFolder(const std::filesystem::path& folder) {
  return StoreOpener::Folder(folder);
}

std::unique_ptr<OnlineStore> OnlineStore::OpenInMemory() {
  return StoreOpener::InMemory({});
}

}  // namespace kiln::online
