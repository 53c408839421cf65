// The verdict on the store's three files (online.db, its -wal and -shm) as they were
// found. Judging never changes them: SQLite itself reads only a copy, since opening the
// files rebuilds the -shm and deletes a WAL beside an empty database file, and closing the
// last connection checkpoints the WAL and deletes it with the -shm.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace kiln::online {

// The store's files: the database and its journals, named after it.
inline constexpr std::array<const char*, 3> kStoreFileSuffixes = {"", "-wal", "-shm"};

// The schema version this program reads and writes (PRAGMA user_version).
inline constexpr int64_t kSchemaVersion = 1;

enum class FileState {
  kNew,         // none, or made but never completed: nothing was kept in it
  kReady,       // a store of this schema, read whole
  kNewer,       // a newer schema; `detail` is its version
  kDamaged,     // saved data would be lost by opening it; `detail` says why
  kUnreadable,  // cannot be judged; `detail` says why
};

struct Verdict {
  FileState state = FileState::kReady;
  std::string detail;
};

Verdict JudgeStore(const std::filesystem::path& path);

}  // namespace kiln::online
