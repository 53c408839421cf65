#include "kiln/online/store/wal_file.h"

#include <fmt/format.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace kiln::online::store {
namespace {

constexpr uint32_t kMagic = 0x377f0682;  // the low bit set: checksums of big-endian words
constexpr uint32_t kVersion = 3007000;
constexpr size_t kFrameHeaderSize = 24;
constexpr uint64_t kFramesPerRead = 256;  // about a megabyte at the usual page size
// A long WAL is checked by a few threads at once, each a run of frames this long at least.
constexpr uint64_t kFramesPerThread = 2048;
constexpr unsigned kMaxThreads = 4;
constexpr const char* kNoMemory = "too little memory to read its WAL";

struct Checksum {
  uint32_t s0 = 0;
  uint32_t s1 = 0;
  bool operator==(const Checksum&) const = default;
};

// SQLite's running sum over pairs of 32-bit words, in the byte order the magic names.
Checksum Sum(Checksum sum, const uint8_t* bytes, size_t size, bool swap) {
  for (size_t i = 0; i + 8 <= size; i += 8) {
    std::array<uint32_t, 2> words;
    std::memcpy(words.data(), bytes + i, sizeof(words));
    if (swap) {
      words = {__builtin_bswap32(words[0]), __builtin_bswap32(words[1])};
    }
    sum.s0 += words[0] + sum.s1;
    sum.s1 += words[1] + sum.s0;
  }
  return sum;
}

Checksum Stored(const uint8_t* bytes) {
  return {BigEndian32(bytes), BigEndian32(bytes + 4)};
}

// The cores this process may run on, which a CPU set or affinity can make fewer than the
// machine's.
unsigned UsableCores() {
  cpu_set_t cores;
  return sched_getaffinity(0, sizeof(cores), &cores) == 0 ? static_cast<unsigned>(CPU_COUNT(&cores))
                                                          : std::thread::hardware_concurrency();
}

struct Layout {
  std::array<uint8_t, kWalHeaderSize> header;
  uint32_t page_size;
  bool swap;  // the checksums' words are not in this machine's order

  size_t frame_size() const { return kFrameHeaderSize + page_size; }
  uint64_t offset(uint64_t frame) const { return kWalHeaderSize + frame * frame_size(); }
};

// One frame as read on its own: SQLite takes it, in an unbroken chain, where it carries
// the header's salts and its checksum follows from the one stored in the frame before.
struct FrameCheck {
  uint32_t page = 0;
  uint32_t commit_size = 0;  // non-zero: the frame ends a transaction
  bool checks_out = false;
};

// Checks the frames [first, end) (counting from 0), the frame before them having stored
// `before`; false, with `error` set, where a read fails.
bool CheckFrames(VfsFile& wal, const Layout& layout, uint64_t first, uint64_t end, Checksum before,
                 FrameCheck* checks, std::string* error) {
  std::vector<uint8_t> chunk;
  for (uint64_t at = first; at < end; at += kFramesPerRead) {
    const uint64_t count = std::min(kFramesPerRead, end - at);
    chunk.resize(count * layout.frame_size());
    if (!wal.Read(layout.offset(at), chunk, error)) {
      return false;
    }
    for (uint64_t i = 0; i < count; ++i) {
      const uint8_t* frame = chunk.data() + i * layout.frame_size();
      const Checksum stored = Stored(frame + 16);
      FrameCheck& check = checks[at + i - first];
      check.page = BigEndian32(frame);
      check.commit_size = BigEndian32(frame + 4);
      check.checks_out = check.page != 0 &&
                         std::equal(frame + 8, frame + 16, layout.header.begin() + 16) &&
                         Sum(Sum(before, frame, 8, layout.swap), frame + kFrameHeaderSize,
                             layout.page_size, layout.swap) == stored;
      before = stored;
    }
  }
  return true;
}

// Every frame's check, the runs of frames split among threads: a run begins with the
// checksum stored in the frame before it, so the runs do not wait for each other.
bool CheckAllFrames(VfsFile& wal, const Layout& layout, Checksum header_sum, uint64_t frames,
                    std::vector<FrameCheck>* checks, std::string* error) {
  checks->resize(frames);
  const uint64_t threads = std::clamp<uint64_t>(
      std::min<uint64_t>(UsableCores(), frames / kFramesPerThread), 1, kMaxThreads);
  const uint64_t run = (frames + threads - 1) / threads;
  std::vector<std::string> errors(threads);
  std::vector<char> done(threads, 0);
  std::vector<char> no_memory(threads, 0);
  std::vector<std::thread> helpers;
  helpers.reserve(threads);
  // Why a helper could not start, kept without allocating while helpers run.
  std::error_code no_thread;
  bool no_thread_memory = false;
  for (uint64_t t = 0; t < threads; ++t) {
    const uint64_t first = t * run;
    const uint64_t end = std::min(frames, first + run);
    // Nothing may escape it, on a helper thread or while helpers run.
    const auto check = [&, t, first, end]() noexcept {
      try {
        Checksum before = header_sum;
        std::array<uint8_t, kFrameHeaderSize> previous;
        if (first > 0) {
          if (!wal.Read(layout.offset(first - 1), previous, &errors[t])) {
            return;
          }
          before = Stored(previous.data() + 16);
        }
        done[t] = CheckFrames(wal, layout, first, end, before, checks->data() + first, &errors[t]);
      } catch (const std::bad_alloc&) {
        no_memory[t] = 1;  // told after the join, as telling it needs memory too
      }
    };
    if (t + 1 == threads) {
      check();
      break;
    }
    // No thread to spare leaves the WAL unread, and the store unjudged.
    try {
      helpers.emplace_back(check);
    } catch (const std::system_error& failure) {
      no_thread = failure.code();
      break;
    } catch (const std::bad_alloc&) {
      no_thread_memory = true;
      break;
    }
  }
  for (std::thread& helper : helpers) {
    helper.join();
  }
  if (no_thread || no_thread_memory) {
    *error = no_thread_memory ? kNoMemory
                              : fmt::format("no thread could be started to read its WAL: {}",
                                            no_thread.message());
    return false;
  }
  for (uint64_t t = 0; t < threads; ++t) {
    if (done[t] == 0) {
      *error = no_memory[t] != 0 ? kNoMemory : errors[t];
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<WalReading> ReadWal(VfsFile& wal, uint64_t size, std::string* error) {
  WalReading reading;
  if (size < kWalHeaderSize) {
    return reading;
  }
  Layout layout;
  if (!wal.Read(0, layout.header, error)) {
    return std::nullopt;
  }
  const uint8_t* header = layout.header.data();
  const uint32_t magic = BigEndian32(header);
  layout.page_size = BigEndian32(header + 8);
  layout.swap = ((magic & 1) != 0) != (std::endian::native == std::endian::big);
  const Checksum header_sum = Sum({}, header, kWalHeaderSize - 8, layout.swap);
  reading.header_valid = (magic & ~1u) == kMagic && BigEndian32(header + 4) == kVersion &&
                         layout.page_size >= 512 && layout.page_size <= 65536 &&
                         std::has_single_bit(layout.page_size) &&
                         header_sum == Stored(header + kWalHeaderSize - 8);
  if (!reading.header_valid) {
    return reading;
  }
  reading.page_size = layout.page_size;
  std::vector<FrameCheck> checks;
  if (!CheckAllFrames(wal, layout, header_sum, (size - kWalHeaderSize) / layout.frame_size(),
                      &checks, error)) {
    return std::nullopt;
  }
  // The pages of the transaction read so far, taken once its commit frame is.
  std::vector<std::pair<uint32_t, uint64_t>> pending;
  uint64_t n = 0;
  for (; n < checks.size() && checks[n].checks_out; ++n) {
    pending.emplace_back(checks[n].page, layout.offset(n) + kFrameHeaderSize);
    if (checks[n].commit_size != 0) {
      for (const auto& [page, offset] : pending) {
        reading.pages[page] = offset;
      }
      pending.clear();
      reading.database_pages = checks[n].commit_size;
    }
  }
  // Past the first frame that fails, a commit that checks out against the frame before it.
  for (++n; n < checks.size(); ++n) {
    if (checks[n].checks_out && checks[n].commit_size != 0) {
      reading.commit_passed_over = n + 1;  // frames count from 1
      break;
    }
  }
  return reading;
}

}  // namespace kiln::online::store
