#include "kiln/online/store/judging.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <span>
#include <thread>

#include "kiln/online/store/committed_image.h"
#include "kiln/online/store/file_rules.h"
#include "kiln/online/store/location.h"

namespace kiln::online::store {
namespace {

// How many times in a row the store is judged again where its files changed under the
// judging, before it is left unjudged.
constexpr int kMostRounds = 16;

JudgedHook judged_hook = nullptr;

// The pauses between tries of the exclusive lock. A run judging beside this one holds its
// shared lock only until its reserved one fails, and the pending lock this run's first try
// takes lets no new reader in meanwhile; a reader that stays is another program with the
// store open.
constexpr std::array<std::chrono::milliseconds, 5> kExclusivePauses = {
    std::chrono::milliseconds(1), std::chrono::milliseconds(1), std::chrono::milliseconds(2),
    std::chrono::milliseconds(4), std::chrono::milliseconds(8)};

// The database the files make up, checked on a connection of its own in memory.
Verdict CheckImage(const Image& image) {
  SqliteDb db;
  std::string error;
  if (!db.Open(":memory:", SQLITE_OPEN_READWRITE, &error)) {
    return {FileState::kUnjudged, error};
  }
  const std::span<uint8_t> bytes = image.bytes();
  const auto size = static_cast<sqlite3_int64>(bytes.size());
  if (sqlite3_deserialize(db.handle(), "main", bytes.data(), size, size,
                          SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
    return {FileState::kUnjudged, db.LastError()};
  }
  return CheckDatabase(db);
}

enum class Locked { kLocked, kHeld, kOpenElsewhere, kFailed };

// The database file locked as a connection that writes it itself locks it, waiting through
// `wait` while another connection writes it (or judges it) and so keeps this one out.
Locked LockDatabase(VfsFile& database, StartWait& wait, std::string* error) {
  for (;;) {
    VfsFile::Locking locking = database.Lock(SQLITE_LOCK_SHARED, error);
    if (locking == VfsFile::Locking::kTaken) {
      locking = database.Lock(SQLITE_LOCK_RESERVED, error);
    }
    if (locking == VfsFile::Locking::kTaken) {
      break;
    }
    database.Unlock();
    if (locking == VfsFile::Locking::kFailed) {
      return Locked::kFailed;
    }
    if (!wait.Pause()) {
      return Locked::kHeld;
    }
  }
  for (size_t tries = 0;; ++tries) {
    switch (database.Lock(SQLITE_LOCK_EXCLUSIVE, error)) {
      case VfsFile::Locking::kTaken:
        return Locked::kLocked;
      case VfsFile::Locking::kFailed:
        database.Unlock();
        return Locked::kFailed;
      case VfsFile::Locking::kBusy:
        break;
    }
    if (tries == kExclusivePauses.size()) {
      database.Unlock();
      return Locked::kOpenElsewhere;
    }
    std::this_thread::sleep_for(kExclusivePauses[tries]);
  }
}

// What follows one judging: its outcome, or that the store is to be judged again at once
// (its files changed under it), or after a pause of the wait (another program has open a
// store whose files hold saved data a write would go over).
enum class Next { kDone, kAgain, kWait };

struct Attempt {
  Next next = Next::kDone;
  Judging judging;
};

Attempt AttemptOf(Next next, Verdict verdict = {}) {
  Attempt attempt;
  attempt.next = next;
  attempt.judging.verdict = std::move(verdict);
  return attempt;
}

Attempt Done(Verdict verdict) {
  return AttemptOf(Next::kDone, std::move(verdict));
}

Attempt Again() {
  return AttemptOf(Next::kAgain);
}

// Judges the files once. A set-aside that a run was cut short in is ended first, under the
// lock, into `finished`.
Attempt JudgeOnce(const std::filesystem::path& path, StartWait& wait,
                  std::optional<SetAsideSet>* finished) {
  const std::string name = path.string();
  std::string error;
  std::unique_ptr<VfsFile> database;
  bool open_elsewhere = false;
  struct stat status {};
  if (::stat(name.c_str(), &status) == 0) {
    if (!S_ISREG(status.st_mode)) {
      return Done({FileState::kUnusable, name + " is not a file"});
    }
    database = VfsFile::Open(name, VfsFile::Kind::kDatabase, &error);
    if (database == nullptr) {
      // Gone since the look (another run set it aside), or not to be opened.
      return ::stat(name.c_str(), &status) != 0 && errno == ENOENT
                 ? Again()
                 : Done({FileState::kUnjudged, error});
    }
    switch (LockDatabase(*database, wait, &error)) {
      case Locked::kHeld:
        return Done({FileState::kHeld, "it was waited for " + wait.Limit()});
      case Locked::kFailed:
        return Done({FileState::kUnjudged, error});
      case Locked::kOpenElsewhere:
        open_elsewhere = true;
        database.reset();
        break;
      case Locked::kLocked: {
        wait.Ended();  // said now, before what the judging finds
        const std::optional<bool> moved = database->Moved(&error);
        if (!moved) {
          return Done({FileState::kUnjudged, error});
        }
        if (*moved) {
          return Again();  // moved aside by another run while this one waited for the lock
        }
        break;
      }
    }
  } else if (errno != ENOENT) {
    return Done({FileState::kUnusable, fmt::format("{}: {}", name, std::strerror(errno))});
  }
  if (const std::optional<std::string> cut_short = CutShortSetAside(path)) {
    const std::string detail =
        fmt::format("a run of the game was cut short while moving it aside, to {}", *cut_short);
    if (open_elsewhere) {
      return AttemptOf(Next::kWait, {FileState::kDamaged, detail});
    }
    Finishing finishing = FinishCutShort(path);
    if (!finishing.error.empty()) {
      return Done({FileState::kUnusable,
                   fmt::format("{}, which cannot be ended ({})", detail, finishing.error)});
    }
    if (finishing.set) {
      *finished = std::move(finishing.set);
    }
    return Again();
  }
  std::optional<FoundFiles> found = FoundFiles::Look(path, &error);
  if (!found) {
    return Done({FileState::kUnusable, error});
  }
  if (database != nullptr && !found->file(kDatabase).there) {
    return Again();
  }
  FileReading reading = ReadFiles(name, *found);
  if (open_elsewhere) {
    // Read without the lock: nothing may write over saved data that judging would set
    // aside, so the run waits for the other program to let go and judges the store then.
    if (reading.verdict && reading.verdict->state == FileState::kDamaged) {
      return AttemptOf(Next::kWait, std::move(*reading.verdict));
    }
    Attempt unjudged = Done({FileState::kUnjudged, "another program has it open"});
    unjudged.judging.open_elsewhere = true;
    return unjudged;
  }
  if (!reading.verdict) {
    std::optional<Image> image = ReadCommittedImage(*database, found->file(kDatabase).size,
                                                    reading.wal_file.get(), reading.wal, &error);
    reading.verdict = image ? CheckImage(*image) : Verdict{FileState::kUnjudged, error};
  }
  Attempt judged = Done(std::move(*reading.verdict));
  judged.judging.lock = std::move(database);
  judged.judging.found = std::move(found);
  return judged;
}

}  // namespace

Judging JudgeStore(const std::filesystem::path& path, StartWait& wait) {
  try {
    std::optional<SetAsideSet> finished;
    for (int again = 0;;) {
      Attempt attempt = JudgeOnce(path, wait, &finished);
      if (attempt.next == Next::kAgain) {
        if (++again < kMostRounds) {
          continue;
        }
        attempt = Done({FileState::kUnjudged, "its files changed each time it was judged"});
      }
      if (attempt.next == Next::kWait) {
        if (wait.Pause()) {
          continue;
        }
        attempt.judging.unmovable = wait.KeptOpen();
      }
      attempt.judging.finished = std::move(finished);
      return std::move(attempt.judging);
    }
  } catch (const std::bad_alloc&) {
    return Done({FileState::kUnjudged, "too little memory to judge it"}).judging;
  }
}

void SetJudgedHook(JudgedHook hook) {
  judged_hook = hook;
}

void Judged() {
  if (judged_hook != nullptr) {
    judged_hook();
  }
}

}  // namespace kiln::online::store
