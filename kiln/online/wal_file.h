// What SQLite takes from a store's WAL file when it opens it, read from the file's own
// format: a valid header, then the frames up to the last commit before the first frame
// whose salts or checksum fail. Frames past that are dropped by the first write or
// checkpoint, so committed frames there are saved data that opening the store would lose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace kiln::online {

inline constexpr size_t kWalHeaderSize = 32;

struct WalReading {
  bool header_valid = false;  // false: SQLite takes none of the file
  // The first frame past the first bad one that is of the header's salts, ends a
  // transaction and checks out against the frame before it: a commit SQLite will not read.
  std::optional<uint64_t> commit_passed_over;
};

// None when the file cannot be read, with `error` set.
std::optional<WalReading> ReadWal(const std::filesystem::path& path, std::string* error);

}  // namespace kiln::online
