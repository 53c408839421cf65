/*
 * Fills one flat buffer in a fixed order: the size is settled, the database file read in, the part
 * it does not cover zeroed, then the WAL's pages copied over the file's older ones. The header is
 * edited last and in the buffer alone, as page 1 may itself have come from the WAL. Both files are
 * only read.
 */
#include "kiln/online/store/committed_image.h"

#include <fmt/format.h>

#include <algorithm>
#include <span>

namespace kiln::online::store {
namespace {

// Bytes 18 and 19 of the header: the file format's write and read versions.
constexpr size_t kFormatVersions = 18;
constexpr uint8_t kWalFormat = 2;
constexpr uint8_t kRollbackFormat = 1;

}  // namespace

std::optional<Image> ReadCommittedImage(VfsFile& database, uint64_t database_size, VfsFile* wal,
                                        const WalReading& reading, std::string* error) {
  const bool from_wal = wal != nullptr && reading.database_pages > 0;
  // The commit's size wins over the file's: 3 pages of 4096 give 12288 bytes, however long the
  // file is.
  const uint64_t size =
      from_wal ? uint64_t{reading.database_pages} * reading.page_size : database_size;
  if (size > kMaxImageBytes) {
    *error = fmt::format("it holds {} MB, more than the {} MB the check reads", size >> 20,
                         kMaxImageBytes >> 20);
    return std::nullopt;
  }
  // At least one byte, as sqlite3_malloc64(0) returns null, which would pass for too little
  // memory.
  auto* data = static_cast<uint8_t*>(sqlite3_malloc64(std::max<uint64_t>(size, 1)));
  if (data == nullptr) {
    *error = fmt::format("too little memory for a copy of its {:.1f} MB",
                         static_cast<double>(size) / (1 << 20));
    return std::nullopt;
  }
  // Owns the buffer from here, so the failing returns below free it.
  Image image(data, size);
  const std::span<uint8_t> bytes = image.bytes();
  const uint64_t from_file = std::min(size, database_size);
  if (from_file > 0 && !database.Read(0, bytes.first(from_file), error)) {
    return std::nullopt;
  }
  std::fill(bytes.begin() + static_cast<ptrdiff_t>(from_file), bytes.end(), uint8_t{0});
  if (from_wal) {
    for (const auto& [page, offset] : reading.pages) {
      if (page > reading.database_pages) {
        continue;  // cut off by a later commit
      }
      // Pages count from 1: page 3 of 4096 bytes starts at 8192.
      const auto into = bytes.subspan(uint64_t{page - 1} * reading.page_size, reading.page_size);
      if (!wal->Read(offset, into, error)) {
        return std::nullopt;
      }
    }
  }
  if (bytes.size() > kFormatVersions + 1 && bytes[kFormatVersions] == kWalFormat &&
      bytes[kFormatVersions + 1] == kWalFormat) {
    bytes[kFormatVersions] = kRollbackFormat;
    bytes[kFormatVersions + 1] = kRollbackFormat;
  }
  return image;
}

}  // namespace kiln::online::store
