// Opening the store: the checks a file must pass, setting a damaged one aside, the
// schema of a new one, and the fall-backs that keep the title running.
#include <unistd.h>

#include <array>
#include <ctime>

#include "kiln/logging/logging.h"
#include "kiln/online/online_store.h"

namespace kiln::online {
namespace {

constexpr int64_t kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 2000;  // another instance holding the file

constexpr std::array<const char*, 6> kTables = {"profile",       "slot",        "title_setting",
                                                "gamer_setting", "achievement", "leaderboard"};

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

enum class FileState { kNew, kReady, kNewer, kDamaged };

struct Verdict {
  FileState state = FileState::kReady;
  std::string detail;
};

Verdict CheckFile(SqliteDb& db) {
  std::string error;
  const std::optional<int64_t> version = db.QueryInt("PRAGMA user_version", &error);
  if (!version) {
    return {FileState::kDamaged, "not a database: " + error};
  }
  const std::optional<std::string> check = db.QueryText("PRAGMA quick_check", &error);
  if (!check || *check != "ok") {
    return {FileState::kDamaged, "quick_check failed: " + (check ? *check : error)};
  }
  if (*version > kSchemaVersion) {
    return {FileState::kNewer, std::to_string(*version)};
  }
  const std::optional<int64_t> tables =
      db.QueryInt("SELECT count(*) FROM sqlite_master WHERE type = 'table'", &error);
  if (*version == 0 && tables.value_or(-1) == 0) {
    return {FileState::kNew, {}};  // made but never completed: nothing was kept in it
  }
  for (const char* table : kTables) {
    Statement find(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    find.Bind(1, std::string(table));
    if (find.Step() != SQLITE_ROW) {
      return {FileState::kDamaged, fmt::format("the table {} is missing", table)};
    }
  }
  return {FileState::kReady, {}};
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::array<char, 32> text{};
  std::strftime(text.data(), text.size(), "%Y%m%dT%H%M%SZ", &utc);
  return text.data();
}

// Moves the database and its journal files aside under one free name; the journal goes
// with it so that it is never replayed into the fresh store.
std::optional<std::filesystem::path> SetAside(const std::filesystem::path& path,
                                              std::string* error) {
  std::filesystem::path aside = path.string() + ".damaged-" + UtcStamp();
  for (int n = 2; std::filesystem::exists(aside); ++n) {
    aside = path.string() + ".damaged-" + UtcStamp() + "-" + std::to_string(n);
  }
  std::error_code ec;
  std::filesystem::rename(path, aside, ec);
  if (ec) {
    *error = ec.message();
    return std::nullopt;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::filesystem::path journal = path.string() + suffix;
    if (std::filesystem::exists(journal, ec)) {
      std::filesystem::rename(journal, aside.string() + suffix, ec);
    }
  }
  return aside;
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
                     "The online store's folder {} cannot be written; profiles, settings, "
                     "achievements and scores are kept in memory this run",
                     folder.string());
      return InMemory({});
    }
    const std::filesystem::path path = folder / kStoreFileName;
    std::unique_ptr<OnlineStore> store(new OnlineStore(path.string(), {}));
    SqliteDb& db = store->db_;
    std::string error;
    if (!db.Open(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &error)) {
      KILN_LOG_ERROR(OnlineCategory(),
                     "The online store {} cannot be opened ({}); it is left untouched and "
                     "the online services keep their data in memory this run",
                     path.string(), error);
      return InMemory({});
    }
    sqlite3_busy_timeout(db.handle(), kBusyTimeoutMs);
    Verdict verdict = CheckFile(db);
    if (verdict.state == FileState::kNewer) {
      KILN_LOG_ERROR(OnlineCategory(),
                     "The online store {} has schema version {}, newer than this program's "
                     "{}; it is left untouched and the online services keep their data in "
                     "memory this run",
                     path.string(), verdict.detail, kSchemaVersion);
      return InMemory({});
    }
    if (verdict.state == FileState::kDamaged) {
      db.Close();
      const std::optional<std::filesystem::path> aside = SetAside(path, &error);
      if (!aside) {
        KILN_LOG_ERROR(OnlineCategory(),
                       "The online store {} is damaged ({}) and cannot be moved aside ({}); "
                       "the online services keep their data in memory this run",
                       path.string(), verdict.detail, error);
        return InMemory({});
      }
      const std::string text = fmt::format(
          "The online store {} is damaged ({}); it was moved to {} and a new store "
          "was made",
          path.string(), verdict.detail, aside->string());
      KILN_LOG_ERROR(OnlineCategory(), "{}", text);
      store->notice_ = text;
      if (!db.Open(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &error)) {
        KILN_LOG_ERROR(OnlineCategory(), "A new online store {} cannot be made: {}", path.string(),
                       error);
        return InMemory(text);
      }
      sqlite3_busy_timeout(db.handle(), kBusyTimeoutMs);
      verdict.state = FileState::kNew;
    }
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
