// Opening the store: the lock between runs, what follows from the verdict on its files,
// setting a damaged one aside, the schema of a new one, and the fall-backs that keep the
// title running.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "kiln/logging/logging.h"
#include "kiln/online/online_store.h"
#include "kiln/online/store/judging.h"
#include "kiln/online/store/location.h"
#include "kiln/online/store/run_lock.h"
#include "kiln/online/store/set_aside.h"
#include "kiln/online/store/start_wait.h"
#include "kiln/online/store/verdict.h"

namespace kiln::online::store {
namespace {

// How long a write during play waits for another run or program holding the file: the
// game's frames wait with it.
constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kKeptInMemory =
    "; this run's scores, achievements and settings are kept in memory only and will not be "
    "saved";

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

// Why the run cannot write the store, in the system's words: the first of its files this
// process may not write, or SQLite having opened it read-only; none when it can. One
// question for each file: one that is gone by now (another program's last connection
// drops the -shm as it closes) is no fault, and nothing but a refusal is.
std::optional<std::string> WriteFault(SqliteDb& db, const std::filesystem::path& path) {
  for (const char* suffix : kStoreFileSuffixes) {
    const std::string file = path.string() + suffix;
    if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) {
      const int refusal = errno;
      if (refusal == EACCES || refusal == EPERM || refusal == EROFS) {
        return fmt::format("{}: {}", file, std::strerror(refusal));
      }
    }
  }
  if (sqlite3_db_readonly(db.handle(), "main") == 1) {
    return "SQLite opens it read-only";
  }
  return std::nullopt;
}

// The tables of a new store, and its first profile signed in on slot 0.
constexpr const char* kSchema = R"sql(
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
)sql";

uint32_t OnlineCategory() {
  return KILN_LOG_CATEGORY("online");
}

// Runs kSchema statement by statement, so the first profile's values can be bound.
bool RunSchema(SqliteDb& db, std::string* error) {
  sqlite3_stmt* statement = nullptr;
  for (const char* rest = kSchema; rest != nullptr && *rest != '\0';) {
    if (sqlite3_prepare_v2(db.handle(), rest, -1, &statement, &rest) != SQLITE_OK) {
      *error = db.LastError();
      return false;
    }
    if (statement == nullptr) {
      break;  // only white space was left
    }
    if (sqlite3_bind_parameter_count(statement) > 0) {
      sqlite3_bind_int64(statement, 1, XuidKey(kLocalUserXuid));
      if (sqlite3_bind_parameter_count(statement) > 1) {
        sqlite3_bind_text(statement, 2, kFirstGamertag, -1, SQLITE_STATIC);
      }
    }
    const int rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
      *error = db.LastError();
      return false;
    }
  }
  return true;
}

// Makes the store's tables in one transaction. Another run may make them between this run's
// reading of the store and its write lock: the schema is read again under that lock, and
// tables made meanwhile are taken as they are.
bool CreateSchema(SqliteDb& db, std::string* error) {
  if (!db.Exec("BEGIN IMMEDIATE", error)) {
    return false;
  }
  const Verdict made = ReadSchema(db);
  bool done = made.state == FileState::kReady;
  if (made.state == FileState::kNew) {
    done = RunSchema(db, error);
  } else if (!done) {
    *error = made.state == FileState::kNewer
                 ? "another program made it meanwhile, with schema version " + made.detail
                 : "another program changed it meanwhile: " + made.detail;
  }
  if (!done || !db.Exec("COMMIT", error)) {
    std::string ignored;
    db.Exec("ROLLBACK", &ignored);
    return false;
  }
  return true;
}

std::string NewerSchema(const std::string& name, const std::string& version) {
  return fmt::format(
      "The online store {} has schema version {}, newer than this program's {}; it is left "
      "untouched",
      name, version, kSchemaVersion);
}

std::string NotMovedAside(const std::string& name, const std::string& damage,
                          const std::string& why) {
  return fmt::format(
      "The online store {} is damaged ({}) and is not moved aside, as {}; it is left as found",
      name, damage, why);
}

// `said` after what `notice` holds, on a line of its own.
void AddToNotice(std::string* notice, const std::string& said) {
  *notice = notice->empty() ? said : *notice + "\n" + said;
}

// What the run knows of its store's files before it opens them.
struct Known {
  bool make = false;    // none were there, or the damaged ones were moved aside
  bool joined = false;  // another run of the game has them open, as it judged them
  // Where this run could not judge them, why, in words.
  std::optional<std::string> unjudged;
  // Not judged as another program has them open: a reading that finds them damaged waits
  // for that program rather than write over them.
  bool open_elsewhere = false;
};

// What the run does with a verdict on its files: keeps its saves in memory, for the reason
// given, or goes on with them, making a new store where `make`, or judges them again where
// they changed since they were judged (`again`).
struct Course {
  std::optional<std::string> in_memory;
  bool make = false;
  bool again = false;
};

}  // namespace

class Opener {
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

  static std::unique_ptr<OnlineStore> Folder(const std::filesystem::path& folder,
                                             const StartWaits& waits) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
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
    StartWait run_wait(waits,
                       fmt::format("The online store {} is being opened by another run of the "
                                   "game; this run waits for it",
                                   name),
                       name, "another run of the game");
    RunLock::Taking taking = RunLock::Take(location->real, run_wait);
    switch (taking.outcome) {
      case RunLock::Outcome::kTimedOut:
        return KeptInMemory({}, fmt::format("The online store {} was held by another run of the "
                                            "game for {} and not let go (that run may be stopped)",
                                            name, run_wait.Limit()));
      case RunLock::Outcome::kNone:
        KILN_LOG_WARN(OnlineCategory(),
                      "The lock between runs of the game on the online store {} cannot be used "
                      "({}); this run judges the store under SQLite's own lock alone",
                      name, taking.error);
        break;
      case RunLock::Outcome::kTaken:
        break;
    }
    run_wait.Ended();
    std::unique_ptr<RunLock> lock = std::move(taking.lock);
    StartWait program_wait(
        waits,
        fmt::format("The online store {} is locked by another program; this run waits for it",
                    name),
        name, "another program");
    const bool joined = lock != nullptr && !lock->alone();
    if (joined) {
      KILN_LOG_INFO(OnlineCategory(),
                    "The online store {} is open in another run of the game; this run uses it "
                    "too, as that run judged it",
                    name);
    } else {
      for (const std::string& removed : RemoveLeftoverChecks(location->named)) {
        KILN_LOG_INFO(OnlineCategory(), "Removed {}, a copy of the store an earlier check left",
                      removed);
      }
    }
    std::string notice;
    for (;;) {
      Known known;
      known.joined = joined;
      if (!joined) {
        const Course course = Judge(*location, program_wait, &known, &notice);
        if (course.in_memory) {
          return KeptInMemory(notice, *course.in_memory);
        }
        if (course.again) {
          if (program_wait.Pause()) {
            continue;
          }
          return KeptInMemory(
              notice, fmt::format("The online store {} changed each time it was judged, for the "
                                  "{} this run waited; it is left as found",
                                  name, program_wait.Limit()));
        }
        Judged();
      }
      std::optional<std::string> damaged_while_open;
      std::unique_ptr<OnlineStore> store =
          Open(*location, known, program_wait, notice, &damaged_while_open);
      if (damaged_while_open) {
        if (program_wait.Pause()) {
          continue;
        }
        return KeptInMemory(notice,
                            NotMovedAside(name, *damaged_while_open, program_wait.KeptOpen()));
      }
      program_wait.Ended();
      if (!store->in_memory() && lock != nullptr) {
        lock->Opened();
        store->run_lock_ = std::move(lock);
      }
      return store;
    }
  }

  // A start that failed in a way nothing above foresaw: said, with the saves kept in memory.
  static std::unique_ptr<OnlineStore> Failed(const std::filesystem::path& folder,
                                             const std::string& what) {
    return KeptInMemory(
        {}, fmt::format("The online store in {} cannot be opened ({})", folder.string(), what));
  }

 private:
  // Logs why the store stays in memory this run and makes it, with that in its notice after
  // what `notice` already holds.
  static std::unique_ptr<OnlineStore> KeptInMemory(const std::string& notice,
                                                   const std::string& why) {
    const std::string said = why + kKeptInMemory;
    KILN_LOG_ERROR(OnlineCategory(), "{}", said);
    std::string shown = notice;
    AddToNotice(&shown, said);
    return InMemory(shown);
  }

  // This run's judging of the files and what follows from it: what the run knows of them
  // then, with what the player hears of in `notice`. The judging's lock is let go on
  // return, for SQLite's own connection to take the files.
  static Course Judge(const StoreLocation& location, StartWait& wait, Known* known,
                      std::string* notice) {
    const Judging judging = JudgeStore(location.real, wait);
    if (judging.finished) {
      const std::string said = fmt::format(
          "The online store {} was found damaged by a run of the game that was cut short while "
          "moving it aside; this run ended the move, to {} ({})",
          location.Describe(), judging.finished->folder.string(),
          fmt::join(judging.finished->files, ", "));
      KILN_LOG_ERROR(OnlineCategory(), "{}", said);
      AddToNotice(notice, said);
    }
    if (judging.verdict.state == FileState::kUnjudged) {
      known->unjudged = judging.verdict.detail;
      known->open_elsewhere = judging.open_elsewhere;
      return {};
    }
    const Course course = Settle(judging.verdict, location, judging.unmovable, &judging, notice);
    known->make = course.make;
    return course;
  }

  // What the run does with `verdict`, the judging's (`judged`) or its own reading's, the
  // one place that decides it. A damaged store is moved aside where nothing says why it
  // cannot be (`cannot_move`), with what was moved in `notice`.
  static Course Settle(const Verdict& verdict, const StoreLocation& location,
                       const std::optional<std::string>& cannot_move, const Judging* judged,
                       std::string* notice) {
    const std::string name = location.Describe();
    switch (verdict.state) {
      case FileState::kNew:
        return {std::nullopt, true};
      case FileState::kReady:
        return {};
      case FileState::kNewer:
        return {NewerSchema(name, verdict.detail)};
      case FileState::kUnusable:
        return {fmt::format("The online store {} cannot be opened ({}); it is left untouched", name,
                            verdict.detail)};
      case FileState::kHeld:
        return {fmt::format("The online store {} is locked by another program ({})", name,
                            verdict.detail)};
      case FileState::kUnjudged:
        return {fmt::format("The online store {} cannot be read ({}); it is left untouched", name,
                            verdict.detail)};
      case FileState::kDamaged:
        break;
    }
    if (cannot_move || judged == nullptr || !judged->found) {
      return {NotMovedAside(name, verdict.detail, cannot_move.value_or("it was not judged"))};
    }
    const SetAsideResult aside = SetAside(location.real, *judged->found, judged->lock.get());
    switch (aside.outcome) {
      case SetAsideResult::Outcome::kChanged:
        return {std::nullopt, false, true};
      case SetAsideResult::Outcome::kFailed:
        return {
            fmt::format("The online store {} is damaged ({}) and cannot be moved aside ({}); "
                        "it is left as found",
                        name, verdict.detail, aside.error)};
      case SetAsideResult::Outcome::kMoved:
        break;
    }
    const std::string said = fmt::format(
        "The online store {} is damaged ({}); it was moved to {} ({}) and a new store "
        "was made",
        name, verdict.detail, aside.set.folder.string(), fmt::join(aside.set.files, ", "));
    KILN_LOG_ERROR(OnlineCategory(), "{}", said);
    AddToNotice(notice, said);
    return {std::nullopt, true};
  }

  // The store's file opened by SQLite for the run and set up; kept in memory where SQLite
  // cannot write it or it cannot be used as found. Where this run did not judge the files,
  // its own reading of them is settled first.
  // A store another program has open, that the run's own reading finds damaged, is closed
  // as found and none is made: `damaged_while_open` says why, for the run to wait and judge.
  static std::unique_ptr<OnlineStore> Open(const StoreLocation& location, const Known& known,
                                           StartWait& wait, const std::string& notice,
                                           std::optional<std::string>* damaged_while_open) {
    const std::string name = location.Describe();
    std::unique_ptr<OnlineStore> store(new OnlineStore(location.real.string(), notice));
    SqliteDb& db = store->db_;
    std::string error;
    if (!db.Open(location.real.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &error)) {
      return KeptInMemory(notice,
                          fmt::format("The online store {} cannot be opened ({})", name, error));
    }
    // Until it is set up, closing it leaves the files as they are.
    sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_handler(db.handle(), &StartWait::Busy, &wait);
    if (const std::optional<std::string> fault = WriteFault(db, location.real)) {
      return KeptInMemory(notice,
                          fmt::format("The online store {} cannot be written ({})", name, *fault));
    }
    bool make = known.make;
    if (known.joined || known.unjudged) {
      Verdict reading = ReadSchema(db);
      if (reading.state == FileState::kDamaged && known.open_elsewhere) {
        *damaged_while_open = reading.detail;
        return nullptr;
      }
      if (reading.state == FileState::kHeld) {
        reading.detail += "; it was waited for " + wait.Limit();
      }
      std::string unused;
      const Course course =
          Settle(reading, location,
                 known.joined ? "another run of the game has it open"
                              : fmt::format("it was not checked at start ({})", *known.unjudged),
                 nullptr, &unused);
      if (course.in_memory) {
        return KeptInMemory(notice, *course.in_memory);
      }
      make = course.make;
    }
    // Setting the WAL mode on a file not yet in it upgrades a read of the file to a write,
    // which SQLite does not wait through: another connection writing there (another run
    // making the store at the same moment) is waited for here as any holder is.
    std::optional<std::string> mode;
    for (;;) {
      error.clear();
      mode = db.QueryText("PRAGMA journal_mode = WAL", &error);
      if (mode || (db.LastCode() & 0xff) != SQLITE_BUSY) {
        break;
      }
      if (!wait.Pause()) {
        error += "; it was waited for " + wait.Limit();
        break;
      }
    }
    if (!mode || *mode != "wal" || !db.Exec("PRAGMA synchronous = FULL", &error) ||
        (make && !CreateSchema(db, &error))) {
      return KeptInMemory(notice,
                          fmt::format("The online store {} cannot be set up ({})", name,
                                      mode && error.empty() ? "journal mode " + *mode : error));
    }
    sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_busy_timeout(db.handle(), kBusyTimeoutMs);
    if (known.unjudged) {
      KILN_LOG_WARN(OnlineCategory(),
                    "The online store {} was not checked at start ({}); it is used as it is", name,
                    *known.unjudged);
    }
    return store;
  }
};

}  // namespace kiln::online::store

namespace kiln::online {

std::unique_ptr<OnlineStore> OnlineStore::OpenFolder(const std::filesystem::path& folder,
                                                     const store::StartWaits& waits) {
  try {
    return store::Opener::Folder(folder, waits);
  } catch (const std::bad_alloc&) {
    throw;  // too little memory to start is said where the start is run
  } catch (const std::exception& failure) {
    return store::Opener::Failed(folder, failure.what());
  }
}

std::unique_ptr<OnlineStore> OnlineStore::OpenInMemory() {
  return store::Opener::InMemory({});
}

}  // namespace kiln::online
