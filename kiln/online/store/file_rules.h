// What a store's files say of it before the database they make up is checked, read from the
// files as one look found them (FoundFiles): a database file that is empty or missing beside
// a WAL or rollback journal holding saved data, which SQLite would drop unread; a hot
// rollback journal, left to SQLite; a WAL whose header is damaged or that holds a commit past
// a damaged frame. The same rules are read under the judging's lock and, where another
// program has the store open, without it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kiln/online/store/found_files.h"
#include "kiln/online/store/verdict.h"
#include "kiln/online/store/vfs_file.h"
#include "kiln/online/store/wal_file.h"

namespace kiln::online::store {

struct FileReading {
  std::optional<Verdict> verdict;  // set where the files decide it alone
  // Otherwise what SQLite takes from the WAL, for the database's check, and the WAL itself
  // (null where it is empty or missing).
  WalReading wal;
  std::unique_ptr<VfsFile> wal_file;
};

// The store's files at `path`, as `found`.
FileReading ReadFiles(const std::string& path, const FoundFiles& found);

}  // namespace kiln::online::store
