// The verdict on the store's three files (online.db, its -wal and -shm) as they lie. The
// judging reads them in place and writes nothing: it takes SQLite's exclusive lock on the
// database file, as a writing connection does, so no other connection reads or writes the
// store meanwhile; reads the WAL's frames itself; and lets an in-memory connection check
// the database those make up. SQLite never opens the files for it, since opening them
// rebuilds the -shm, deletes a WAL beside an empty database file, and closing the last
// connection checkpoints the WAL and deletes it with the -shm.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "kiln/online/sqlite_db.h"
#include "kiln/online/vfs_file.h"

namespace kiln::online {

// The store's files: the database and its journals, named after it.
inline constexpr std::array<const char*, 3> kStoreFileSuffixes = {"", "-wal", "-shm"};

// The schema version this program reads and writes (PRAGMA user_version).
inline constexpr int64_t kSchemaVersion = 1;

enum class FileState {
  kNew,       // none, or made but never completed: nothing was kept in it
  kReady,     // a store of this schema, read whole
  kNewer,     // a newer schema; `detail` is its version
  kDamaged,   // saved data would be lost by opening it; `detail` says why
  kUnusable,  // something other than a file where one of them should be; `detail` names it
  kUnjudged,  // it could not be judged (another program has it open, a read failed, ...);
              // `detail` says why, and the files are as they were found
};

struct Verdict {
  FileState state = FileState::kReady;
  std::string detail;
  // Where the files were judged: the database file, locked as above until this is let go,
  // so a damaged store is set aside before any other program can open it.
  std::unique_ptr<VfsFile> lock = nullptr;
};

Verdict JudgeStore(const std::filesystem::path& path);

// What an open store's schema says: kNew (no table, version 0), kReady, kNewer, kDamaged
// (a table missing or an error SQLite gives for a damaged file) or kUnjudged (any other
// error).
Verdict ReadSchema(SqliteDb& db);

}  // namespace kiln::online
