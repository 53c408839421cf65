// Opening the store: the lock between runs, what follows from the verdict on its files,
// setting a damaged one aside, the schema of a new one, and the fall-backs that keep the
// title running.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "kiln/logging/logging.h"
#include "kiln/online/online_store.h"
#include "kiln/online/run_lock.h"
#include "kiln/online/store_aside.h"
#include "kiln/online/store_check.h"
#include "kiln/online/store_location.h"

namespace kiln::online {
namespace {

// In milliseconds: how long SQLite keeps retrying a locked file before a statement fails as busy.
constexpr int kBusyTimeoutMs = 2000;  // another run or program holding the file

// Appended to a finished clause that has no full stop, hence the leading semicolon; KeptInMemory
// is where the two are joined.
constexpr const char* kKeptInMemory =
    "; this run's scores, achievements and settings are kept in memory only and will not be "
    "saved";

// Why the store's folder cannot be used, in words: a file where it or the nearest of its
// parents that is there should be a folder, else that it cannot be written.
std::string FolderFault(const std::filesystem::path& folder) {
  // Walks up from the folder itself and stops before the root, which has no relative path. With
  // /a/b a file and /a/b/c asked for, /a/b/c counts as not there and is passed over, then /a/b is
  // named as what stands in the way. Where the nearest path that is there is a folder, the fault
  // is one of permission or the like, and the loop ends.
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

// Why the run cannot write the store, in the system's words: the first of its files this
// process may not write, or SQLite having opened it read-only; none when it can.
std::optional<std::string> WriteFault(SqliteDb& db, const std::filesystem::path& path) {
  // A file that is not there is no fault, since SQLite makes the journals when it needs them. The
  // W_OK call comes last so that errno is the one it set.
  for (const char* suffix : kStoreFileSuffixes) {
    const std::string file = path.string() + suffix;
    if (::access(file.c_str(), F_OK) == 0 && ::access(file.c_str(), W_OK) != 0) {
      return fmt::format("{}: {}", file, std::strerror(errno));
    }
  }
  // Opening for reading and writing can succeed and still give a read-only connection, because
  // SQLite falls back to reading when the system denies writing. So a successful open is no proof,
  // and the connection itself is asked.
  if (sqlite3_db_readonly(db.handle(), "main") == 1) {
    return "SQLite opens it read-only";
  }
  return std::nullopt;
}

// One transaction, the version included, so a run that stops halfway leaves no table and version
// 0, which ReadSchema reports as kNew. The version set here must stay equal to kSchemaVersion. ?1
// is the first profile's XUID in both inserts, and ?2 its gamertag.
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

// Leaves either the whole schema or nothing: on a failure `error` holds the reason and the
// transaction is rolled back. It must not be called inside a transaction, since the script begins
// its own.
bool CreateSchema(SqliteDb& db, std::string* error) {
  sqlite3_stmt* statement = nullptr;
  const char* rest = kSchema;
  // Statement by statement, so the first profile's values can be bound.
  while (rest != nullptr && *rest != '\0') {
    // Compiles only the first statement of `rest` and moves `rest` past it, which is what advances
    // the loop.
    if (sqlite3_prepare_v2(db.handle(), rest, -1, &statement, &rest) != SQLITE_OK) {
      *error = db.LastError();
      std::string ignored;
      // The message is taken before this, as the rollback replaces the connection's last error.
      // Its own failure, as when BEGIN itself failed and there is nothing to roll back, goes to
      // `ignored` so that the first cause is the one reported.
      db.Exec("ROLLBACK", &ignored);
      return false;
    }
    if (statement == nullptr) {
      break;  // only white space was left
    }
    // Told apart by their parameters: the profile insert has two, the slot insert only the XUID,
    // and the other statements none.
    if (sqlite3_bind_parameter_count(statement) > 0) {
      sqlite3_bind_int64(statement, 1, static_cast<int64_t>(kLocalUserXuid));
      if (sqlite3_bind_parameter_count(statement) > 1) {
        sqlite3_bind_text(statement, 2, kFirstGamertag, -1, SQLITE_STATIC);
      }
    }
    const int rc = sqlite3_step(statement);
    // Finalized on success and failure alike, so no statement is left open when the rollback runs.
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

// Worded once for both places that can find a newer schema: the verdict on the files and the read
// through SQLite's own connection.
std::string NewerSchema(const std::string& name, const std::string& version) {
  return fmt::format(
      "The online store {} has schema version {}, newer than this program's {}; it is left "
      "untouched",
      name, version, kSchemaVersion);
}

}  // namespace

// Brings a store up in a fixed order: run lock, verdict on the files, setting aside, then SQLite's
// connection. Whatever fails on the way ends in a store in memory with a notice, so callers get a
// store and not null.
class StoreOpener {
 public:
  // When even this fails the error is logged and the store is returned all the same.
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
    // A folder that already exists is no error to create_directories, so one that is there but may
    // not be written is caught by the second test.
    if (ec || ::access(folder.c_str(), W_OK) != 0) {
      return KeptInMemory(
          {}, fmt::format("The online store's folder {} {}", folder.string(), FolderFault(folder)));
    }
    std::string error;
    const std::optional<StoreLocation> location = LocateStore(folder, kStoreFileName, &error);
    if (!location) {
      return KeptInMemory({}, fmt::format("The online store {} cannot be reached ({})",
                                          (folder / kStoreFileName).string(), error));
    }
    const std::string name = location->Describe();
    std::unique_ptr<RunLock> lock = RunLock::Take(location->real, &error);
    if (lock == nullptr) {
      return KeptInMemory(
          {}, fmt::format("The online store {} cannot be locked for this run ({})", name, error));
    }
    // The default state is kReady, so a run that does not judge the files passes through the
    // switch below unchanged.
    Verdict verdict;
    // Only a run that has the store to itself may judge it, as a damaged verdict moves the files,
    // and another run could have them open.
    if (lock->exclusive()) {
      for (const std::string& removed : RemoveLeftoverChecks(location->named)) {
        KILN_LOG_INFO(OnlineCategory(), "Removed {}, a copy of the store an earlier check left",
                      removed);
      }
      verdict = JudgeStore(location->real);
    } else {
      KILN_LOG_INFO(OnlineCategory(),
                    "The online store {} is open in another run of the game; this run uses it "
                    "too, as that run judged it",
                    name);
    }
    std::string notice;
    switch (verdict.state) {
      case FileState::kUnusable:
        return KeptInMemory({}, fmt::format("The online store {} cannot be opened ({}); it is "
                                            "left untouched",
                                            name, verdict.detail));
      case FileState::kNewer:
        return KeptInMemory({}, NewerSchema(name, verdict.detail));
      case FileState::kDamaged: {
        // Done while `verdict.lock` still holds the database file, so no other program can open it
        // between the verdict and the move.
        const std::optional<std::vector<std::string>> aside = SetAside(location->real, &error);
        if (!aside) {
          return KeptInMemory({}, fmt::format("The online store {} is damaged ({}) and cannot "
                                              "be moved aside ({}); it is left as found",
                                              name, verdict.detail, error));
        }
        notice = fmt::format(
            "The online store {} is damaged ({}); it was moved to {} and a new store was made",
            name, verdict.detail, fmt::join(*aside, ", "));
        KILN_LOG_ERROR(OnlineCategory(), "{}", notice);
        break;
      }
      // kNew, kReady and kUnjudged go on to be opened; Open warns about the last once the store
      // works.
      default:
        break;
    }
    verdict.lock.reset();  // SQLite's own connection takes the file from here
    std::unique_ptr<OnlineStore> store = Open(*location, verdict, notice);
    // The run lock stays exclusive until the store is set up, so another run does not meet it half
    // made. A store in memory does not use the file, so its lock is simply let go on return.
    if (!store->in_memory()) {
      lock->Share();
      store->run_lock_ = std::move(lock);
    }
    return store;
  }

 private:
  // Logs why the store stays in memory this run and makes it, with that in its notice after
  // what `notice` already holds.
  static std::unique_ptr<OnlineStore> KeptInMemory(const std::string& notice,
                                                   const std::string& why) {
    const std::string said = why + kKeptInMemory;
    KILN_LOG_ERROR(OnlineCategory(), "{}", said);
    // Both reasons are kept, one to a line: a store may have been set aside as damaged and the new
    // one then fail to open.
    return InMemory(notice.empty() ? said : notice + "\n" + said);
  }

  // The store's file opened by SQLite for the run and set up; kept in memory where SQLite
  // cannot write it or it cannot be used as found.
  static std::unique_ptr<OnlineStore> Open(const StoreLocation& location, const Verdict& verdict,
                                           const std::string& notice) {
    const std::string name = location.Describe();
    // Each fall-back below destroys this object, and with it the connection, before the run goes
    // on with the store in memory.
    std::unique_ptr<OnlineStore> store(new OnlineStore(location.real.string(), notice));
    SqliteDb& db = store->db_;
    std::string error;
    if (!db.Open(location.real.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &error)) {
      return KeptInMemory(notice,
                          fmt::format("The online store {} cannot be opened ({})", name, error));
    }
    // Until it is set up, closing it leaves the files as they are.
    sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Set before the first read, so that a lock held briefly elsewhere is waited out and not taken
    // for a failure.
    sqlite3_busy_timeout(db.handle(), kBusyTimeoutMs);
    if (const std::optional<std::string> fault = WriteFault(db, location.real)) {
      return KeptInMemory(notice,
                          fmt::format("The online store {} cannot be written ({})", name, *fault));
    }
    // Read again through this connection, because the files may not have been judged in this run,
    // and another program could have changed them once the lock was released. It also finds the
    // file made after a setting aside to be kNew, where `verdict` still says kDamaged.
    const Verdict schema = ReadSchema(db);
    if (schema.state == FileState::kNewer) {
      return KeptInMemory(notice, NewerSchema(name, schema.detail));
    }
    if (schema.state == FileState::kDamaged || schema.state == FileState::kUnjudged) {
      return KeptInMemory(notice, fmt::format("The online store {} cannot be read ({}); it is "
                                              "left untouched",
                                              name, schema.detail));
    }
    // SQLite answers with the mode now in force and may keep the old one without an error, so the
    // answer is compared too. It comes before CreateSchema because the mode cannot change to WAL
    // inside a transaction. With FULL the WAL is synced at each commit, so a committed write
    // outlasts a power cut.
    const std::optional<std::string> mode = db.QueryText("PRAGMA journal_mode = WAL", &error);
    if (!mode || *mode != "wal" || !db.Exec("PRAGMA synchronous = FULL", &error) ||
        (schema.state == FileState::kNew && !CreateSchema(db, &error))) {
      // A refused mode leaves `error` empty, so the mode itself is reported, for example "journal
      // mode delete".
      return KeptInMemory(notice,
                          fmt::format("The online store {} cannot be set up ({})", name,
                                      mode && error.empty() ? "journal mode " + *mode : error));
    }
    // The store is now in use, so closing its last connection may checkpoint the WAL again as
    // usual.
    sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (verdict.state == FileState::kUnjudged) {
      KILN_LOG_WARN(OnlineCategory(),
                    "The online store {} was not checked at start ({}); it is used as it is", name,
                    verdict.detail);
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
