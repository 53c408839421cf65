/*
 * Builds the image in memory: fixes its size, copies in what the database file has of it, lays the
 * WAL's pages over that and then patches the header. The patch must come last, since the WAL may
 * replace the first page, header included.
 */
#include "kiln/online/committed_image.h"

#include <fmt/format.h>

#include <algorithm>
#include <span>

namespace kiln::online {
namespace {

// Bytes 18 and 19 of the header: the file format's write and read versions.
constexpr size_t kFormatVersions = 18;
constexpr uint8_t kWalFormat = 2;
constexpr uint8_t kRollbackFormat = 1;

}  // namespace

std::optional<std::vector<uint8_t>> ReadCommittedImage(VfsFile& database, uint64_t database_size,
                                                       VfsFile* wal, const WalReading& reading,
                                                       std::string* error) {
  const bool from_wal = wal != nullptr && reading.database_pages > 0;
  // Widened to 64 bits before multiplying. Three pages of 4096 bytes give 12288 even where the
  // file holds only 8192; the last 4096 bytes start as zeros for the WAL to fill.
  const uint64_t size =
      from_wal ? uint64_t{reading.database_pages} * reading.page_size : database_size;
  if (size > kMaxImageBytes) {
    *error = fmt::format("it holds {} MB, more than the {} MB the check reads", size >> 20,
                         kMaxImageBytes >> 20);
    return std::nullopt;
  }
  std::vector<uint8_t> image(size);
  const uint64_t from_file = std::min(size, database_size);
  if (from_file > 0 && !database.Read(0, std::span(image).first(from_file), error)) {
    return std::nullopt;
  }
  if (from_wal) {
    for (const auto& [page, offset] : reading.pages) {
      if (page > reading.database_pages) {
        continue;  // cut off by a later commit
      }
      // Pages count from 1: page 3 of 4096 bytes starts at 8192.
      const auto into =
          std::span(image).subspan(uint64_t{page - 1} * reading.page_size, reading.page_size);
      if (!wal->Read(offset, into, error)) {
        return std::nullopt;
      }
    }
  }
  if (image.size() > kFormatVersions + 1 && image[kFormatVersions] == kWalFormat &&
      image[kFormatVersions + 1] == kWalFormat) {
    image[kFormatVersions] = kRollbackFormat;
    image[kFormatVersions + 1] = kRollbackFormat;
  }
  return image;
}

}  // namespace kiln::online
