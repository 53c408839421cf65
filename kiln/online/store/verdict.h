// What a store's files are found to be, in one place for every reading of them: the
// judging's of the files in place, and a run's own reading of a store it opens without
// judging it (one another run of the game has open, or one that could not be judged).
#pragma once

#include <cstdint>
#include <string>

#include "kiln/online/sqlite_db.h"

namespace kiln::online::store {

// The schema version this program reads and writes (PRAGMA user_version).
inline constexpr int64_t kSchemaVersion = 1;

enum class FileState {
  kNew,       // none, or made but never completed: nothing was kept in it
  kReady,     // a store of this schema, read whole
  kNewer,     // a newer schema; `detail` is its version
  kDamaged,   // saved data would be lost by opening it; `detail` says why
  kUnusable,  // not to be used as found (something other than a file where one of them
              // should be, a file that cannot be looked at, a set-aside a run was cut
              // short in that cannot be ended); `detail` says why
  kHeld,      // another program held it locked for as long as the run waits; `detail` says so
  kUnjudged,  // it could not be judged (another program has it open, a read failed, too
              // little memory, ...); `detail` says why, and the files are as they were found
};

struct Verdict {
  FileState state = FileState::kReady;
  std::string detail;
};

// What an open database's schema says: kNew (no table, version 0), kReady, kNewer, kDamaged
// (a table missing, or an error SQLite gives for a damaged file), kHeld (locked) or
// kUnjudged (any other error).
Verdict ReadSchema(SqliteDb& db);

// ReadSchema after SQLite's quick_check of the whole database.
Verdict CheckDatabase(SqliteDb& db);

}  // namespace kiln::online::store
