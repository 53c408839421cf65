/*
 * Repeats SQLite's checks on a WAL file read whole into memory, looking for a commit that lies
 * beyond the point where they fail. The header's checksum seeds a running sum that each frame
 * extends, until a frame breaks the chain. Later frames are each tried against the checksum stored
 * in the frame before, and the number of the first commit that passes, counted from 1, is the
 * result.
 */
#include "kiln/online/wal_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace kiln::online {
namespace {

constexpr uint32_t kMagic = 0x377f0682;  // the low bit set: checksums of big-endian words
constexpr uint32_t kVersion = 3007000;
constexpr size_t kFrameHeaderSize = 24;

uint32_t BigEndian32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

uint32_t LittleEndian32(const uint8_t* bytes) {
  return uint32_t{bytes[3]} << 24 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[1]} << 8 | bytes[0];
}

struct Checksum {
  uint32_t s0 = 0;
  uint32_t s1 = 0;
  bool operator==(const Checksum&) const = default;
};

// SQLite's running sum over pairs of 32-bit words, in the byte order the magic names.
Checksum Sum(Checksum sum, const uint8_t* bytes, size_t size, bool big_endian) {
  // The order matters, as s1 takes in the s0 just updated: words 1 and 2 from a zero sum give s0 =
  // 1, then s1 = 2 + 1 = 3. Callers pass multiples of 8 bytes, so no tail is left out.
  for (size_t i = 0; i + 8 <= size; i += 8) {
    sum.s0 += (big_endian ? BigEndian32(bytes + i) : LittleEndian32(bytes + i)) + sum.s1;
    sum.s1 += (big_endian ? BigEndian32(bytes + i + 4) : LittleEndian32(bytes + i + 4)) + sum.s0;
  }
  return sum;
}

Checksum Stored(const uint8_t* bytes) {
  return {BigEndian32(bytes), BigEndian32(bytes + 4)};
}

}  // namespace

std::optional<WalReading> ReadWal(const std::filesystem::path& path, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
  if (!file.is_open() || file.bad()) {
    *error = path.string() + ": cannot be read";
    return std::nullopt;
  }
  WalReading reading;
  // An empty or short file is not an error: it reads as one without a valid header.
  if (bytes.size() < kWalHeaderSize) {
    return reading;
  }
  const uint8_t* header = bytes.data();
  const uint32_t magic = BigEndian32(header);
  const uint32_t page_size = BigEndian32(header + 8);
  const bool big_endian = (magic & 1) != 0;
  const Checksum header_sum = Sum({}, header, kWalHeaderSize - 8, big_endian);
  // The low bit only picks the checksum's byte order, so it is masked off and both forms of the
  // magic pass.
  reading.header_valid = (magic & ~1u) == kMagic && BigEndian32(header + 4) == kVersion &&
                         page_size >= 512 && page_size <= 65536 &&
                         (page_size & (page_size - 1)) == 0 &&
                         header_sum == Stored(header + kWalHeaderSize - 8);
  if (!reading.header_valid) {
    return reading;
  }
  const size_t frame_size = kFrameHeaderSize + page_size;
  // The division drops a last frame that was cut off: with 4096-byte pages a frame takes 4120
  // bytes, and 8340 bytes after the header count as 2 frames.
  const uint64_t frames = (bytes.size() - kWalHeaderSize) / frame_size;
  Checksum running = header_sum;
  Checksum previous = header_sum;  // as stored in the frame before
  bool chain_holds = true;
  for (uint64_t n = 1; n <= frames; ++n) {
    const uint8_t* frame = header + kWalHeaderSize + (n - 1) * frame_size;
    const bool belongs = BigEndian32(frame) != 0 && std::equal(frame + 8, frame + 16, header + 16);
    // The sum covers the frame's first 8 bytes and its page; the salts and the stored checksum
    // between them are left out.
    const auto sum_from = [&](Checksum start) {
      return Sum(Sum(start, frame, 8, big_endian), frame + kFrameHeaderSize, page_size, big_endian);
    };
    const Checksum stored = Stored(frame + 16);
    // Once broken, the chain stays broken, and the frame that broke it is not itself tried as a
    // commit.
    if (chain_holds) {
      running = sum_from(running);
      chain_holds = belongs && running == stored;
    } else if (belongs && BigEndian32(frame + 4) != 0 /* a commit: the database's size */ &&
               sum_from(previous) == stored) {
      reading.commit_passed_over = n;
      break;
    }
    // Kept for bad frames too: if only frame 3's page is damaged, frame 4 still checks out against
    // frame 3's stored checksum.
    previous = stored;
  }
  return reading;
}

}  // namespace kiln::online
