// What SQLite takes from a store's WAL file when it opens it, read from the file's own
// format: a valid header, then the frames up to the last commit before the first frame
// whose salts or checksum fail. Frames past that are dropped by the first write or
// checkpoint, so committed frames there are saved data that opening the store would lose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "kiln/online/store/vfs_file.h"

namespace kiln::online::store {

inline constexpr size_t kWalHeaderSize = 32;

struct WalReading {
  bool header_valid = false;  // false: SQLite takes none of the file
  uint32_t page_size = 0;     // the header's, where it is valid
  // The database's size in pages after the last commit SQLite takes; 0 where it takes none.
  uint32_t database_pages = 0;
  // Where the newest copy of each page that SQLite takes lies in the file (its data's
  // offset, past the frame header).
  std::unordered_map<uint32_t, uint64_t> pages;
  // The first frame past the first bad one that is of the header's salts, ends a
  // transaction and checks out against the frame before it: a commit SQLite will not read.
  std::optional<uint64_t> commit_passed_over;
};

// Reads the `size` bytes of `wal`; none when it cannot be read, with `error` set.
std::optional<WalReading> ReadWal(VfsFile& wal, uint64_t size, std::string* error);

}  // namespace kiln::online::store
