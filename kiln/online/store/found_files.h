// The store's files as one look at each found them: whether each is there, which file it is
// (device and inode) and its size, so that a verdict stands for those files and a set-aside
// moves them and no others. The WAL and the rollback journal are held open while this lives,
// so that no new file takes their inodes meanwhile. The database file and the -shm are looked
// at by name alone: SQLite keeps its locks on them, and a descriptor of this process closing
// on either would let go of every lock this process holds there.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "kiln/online/store/location.h"

namespace kiln::online::store {

class FoundFiles {
 public:
  struct File {
    bool there = false;
    dev_t device = 0;
    ino_t inode = 0;
    uint64_t size = 0;
  };

  // One look at each of the files of the store at `path`; none, with `error` naming the
  // file, where something other than a file is there or the look fails. A file that is not
  // there is no fault.
  static std::optional<FoundFiles> Look(const std::filesystem::path& path, std::string* error);
  ~FoundFiles();
  FoundFiles(FoundFiles&& other) noexcept;
  FoundFiles& operator=(FoundFiles&& other) noexcept;
  FoundFiles(const FoundFiles&) = delete;
  FoundFiles& operator=(const FoundFiles&) = delete;

  const File& file(StoreFile which) const { return files_[which]; }
  // Whether the name of `which` still leads to the file found there, or to none where none
  // was found, by one look at the name.
  bool Unchanged(StoreFile which) const;

 private:
  FoundFiles() = default;

  std::filesystem::path path_;
  std::array<File, kStoreFileSuffixes.size()> files_{};
  std::array<int, kStoreFileSuffixes.size()> held_{-1, -1, -1, -1};
};

}  // namespace kiln::online::store
