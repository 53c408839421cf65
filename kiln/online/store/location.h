// Where the store's files lie: online.db in the user data folder or, where that is a
// symbolic link (or a chain of them), the file it leads to, with its journals beside that
// file, where SQLite keeps them.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace kiln::online::store {

// The store's files: the database and its journals, named after it. A rollback journal is
// there only where another program switched the store from WAL and did not end cleanly.
inline constexpr std::array<const char*, 4> kStoreFileSuffixes = {"", "-wal", "-shm", "-journal"};
// Each file's place in kStoreFileSuffixes.
enum StoreFile : size_t { kDatabase, kWal, kShm, kJournal };

struct StoreLocation {
  std::filesystem::path named;  // the store's name in the user data folder
  std::filesystem::path real;   // the file SQLite opens, every link on the way resolved
  bool linked = false;          // `named` is a symbolic link

  // The real file, with the link it is reached through where there is one, for messages.
  std::string Describe() const;
};

// None, with `error` set, where the links go round or cannot be read. `folder` exists.
std::optional<StoreLocation> LocateStore(const std::filesystem::path& folder,
                                         const std::string& file_name, std::string* error);

}  // namespace kiln::online::store
