// Corrupted copies of the packed banks: each is rejected with its lock released or built
// into a bank that starts and updates; ASan sees any read outside the buffers, and the
// test's time limit a hang. Besides damaged bytes, the copies get their structure changed:
// chunks nested in more containers, repeated, or with their counts enlarged.
#include <filesystem>
#include <future>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/title_data.h"
#include "sound/banks/bank_parser.h"
#include "sound/banks/bank_title_data.h"
#include "sound/banks/bank_update.h"
#include "sound/banks/big_endian.h"
#include "sound/banks/cue.h"
#include "tests/sound_banks/memory_files.h"

namespace starvane::sound {
namespace {

// Where one chunk of a file lies, and the size words of the chunks around it.
struct ChunkSpot {
  size_t at;
  uint32_t size;
  bool leaf;
  std::vector<size_t> ancestors;  // offsets of the enclosing chunks, the root first
};

class ChunkWalker {
 public:
  ChunkWalker(const test::Bytes& bytes, const ChunkDataNames& names) : bytes_(bytes) {
    // The root's first child is the string table: its strings name the leaf tags.
    const size_t table = 8;
    const uint32_t table_size = LoadBe32(bytes.data() + table + 4);
    for (size_t s = table + 8; s < table + table_size;) {
      const std::string text(reinterpret_cast<const char*>(bytes.data() + s));
      strings_.push_back(text);
      s += text.size() + 1;
    }
    leaf_names_ = {names.header, names.data};
    Walk(0, bytes.size(), {}, true);
  }
  const std::vector<ChunkSpot>& spots() const { return spots_; }
  uint32_t strings() const { return static_cast<uint32_t>(strings_.size()); }

 private:
  bool IsLeaf(uint32_t tag) const {
    if (tag == kStringTableTag) {
      return true;
    }
    const uint32_t index = NamedTagIndex(tag);
    return IsNamedTag(tag) && index < strings_.size() &&
           std::find(leaf_names_.begin(), leaf_names_.end(), strings_[index]) != leaf_names_.end();
  }
  void Walk(size_t at, size_t end, std::vector<size_t> ancestors, bool root) {
    while (at + 8 <= end) {
      const uint32_t tag = LoadBe32(bytes_.data() + at);
      const uint32_t size = LoadBe32(bytes_.data() + at + 4);
      const bool leaf = !root && IsLeaf(tag);
      if (!root) {
        spots_.push_back({at, size, leaf, ancestors});
      }
      if (!leaf) {
        std::vector<size_t> inner = ancestors;
        inner.push_back(at);
        Walk(at + 8, at + size, inner, false);
      }
      at += size;
    }
  }
  const test::Bytes& bytes_;
  std::vector<std::string> strings_;
  std::vector<std::string> leaf_names_;
  std::vector<ChunkSpot> spots_;
};

void GrowSizes(test::Bytes& bytes, const std::vector<size_t>& ancestors, uint32_t added) {
  for (const size_t at : ancestors) {
    StoreBe32(bytes.data() + at + 4, LoadBe32(bytes.data() + at + 4) + added);
  }
}

// Wraps a chunk in 1 to 70,000 containers named by one of the file's strings.
test::Bytes Nest(test::Bytes bytes, const ChunkWalker& walker, const ChunkSpot& spot,
                 std::mt19937& random) {
  static constexpr uint32_t kDepths[] = {1, 2, 8, 60, 100, 70000};
  const uint32_t levels = kDepths[random() % std::size(kDepths)];
  const uint32_t tag = NamedTag(static_cast<uint32_t>(random() % walker.strings()));
  test::Bytes wrappers(size_t{levels} * 8);
  for (uint32_t k = 0; k < levels; ++k) {
    StoreBe32(wrappers.data() + 8 * k, tag);
    StoreBe32(wrappers.data() + 8 * k + 4, 8 * (levels - k) + spot.size);
  }
  GrowSizes(bytes, spot.ancestors, levels * 8);
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(spot.at), wrappers.begin(),
               wrappers.end());
  return bytes;
}

// A copy of the chunk right after it: a second header, node list, node, sub-chunk, ...
test::Bytes Repeat(test::Bytes bytes, const ChunkSpot& spot) {
  const test::Bytes copy(bytes.begin() + static_cast<std::ptrdiff_t>(spot.at),
                         bytes.begin() + static_cast<std::ptrdiff_t>(spot.at + spot.size));
  GrowSizes(bytes, spot.ancestors, spot.size);
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(spot.at + spot.size), copy.begin(),
               copy.end());
  return bytes;
}

// One of the words where records keep their counts (offsets 4, 8 and 12) made large.
test::Bytes Enlarge(test::Bytes bytes, const ChunkSpot& spot, std::mt19937& random) {
  static constexpr uint32_t kLarge[] = {0x8000, 0x10000, 0x04000000, 0x7FFFFFFF, 0xFFFFFFFF};
  const uint32_t body = spot.size - 8;
  const uint32_t offset = 4 * (1 + random() % 3);
  if (body >= offset + 4) {
    const size_t at = spot.at + 8 + offset;
    const uint32_t old = LoadBe32(bytes.data() + at);
    StoreBe32(bytes.data() + at, std::max(old + 1, kLarge[random() % std::size(kLarge)]));
  }
  return bytes;
}

// One of six damages: cut short, bytes flipped, whole words overwritten with extremes, a
// chunk nested deeper, repeated, or a record's count enlarged.
test::Bytes Corrupt(test::Bytes bytes, const ChunkDataNames& names, std::mt19937& random) {
  auto at = [&](size_t size) { return std::uniform_int_distribution<size_t>(0, size - 1)(random); };
  const ChunkWalker walker(bytes, names);
  const std::vector<ChunkSpot>& spots = walker.spots();
  switch (random() % 6) {
    case 0:
      bytes.resize(at(bytes.size()));
      break;
    case 1:
      for (uint32_t n = 1 + random() % 8; n > 0; --n) {
        bytes[at(bytes.size())] ^= static_cast<uint8_t>(1 + random() % 255);
      }
      break;
    case 2: {
      static constexpr uint32_t kExtremes[] = {0,      1,          0x7FFF,     0x8000,
                                               0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
      for (uint32_t n = 1 + random() % 4; n > 0; --n) {
        const size_t offset = at(bytes.size() - 3) & ~size_t{3};
        const uint32_t value = kExtremes[random() % std::size(kExtremes)];
        for (uint32_t b = 0; b < 4; ++b) {
          bytes[offset + b] = static_cast<uint8_t>(value >> (24 - 8 * b));
        }
      }
      break;
    }
    case 3:
      return Nest(std::move(bytes), walker, spots[at(spots.size())], random);
    case 4:
      return Repeat(std::move(bytes), spots[at(spots.size())]);
    default: {
      std::vector<ChunkSpot> leaves;
      std::copy_if(spots.begin(), spots.end(), std::back_inserter(leaves),
                   [](const ChunkSpot& s) { return s.leaf; });
      return Enlarge(std::move(bytes), leaves[at(leaves.size())], random);
    }
  }
  return bytes;
}

TEST(CorruptedBanks, NeverCrashHangOrKeepTheLock) {
  const std::filesystem::path game_data = STARVANE_GAMEDATA_DIR;
  const test::Bytes image = test::ReadFile(game_data / "default.xex");
  const SoundBankTitleData title = BindSoundBankTitleData(TitleData(image));
  std::mt19937 random(20261215);
  uint32_t built = 0;
  for (const char* name : {"primary.sbk", "secondary.sbk"}) {
    const test::Bytes original = test::ReadFile(game_data / "audio" / name);
    ASSERT_FALSE(original.empty()) << name;
    for (uint32_t run = 0; run < 150; ++run) {
      SCOPED_TRACE(::testing::Message() << name << " run " << run);
      test::MemoryFiles files;
      files.Add("bank.sbk", Corrupt(original, title.keywords.data_names(), random));
      ChunkFileCache cache(title.keywords.data_names(), files.Opener());
      PagePool pool;
      SoundBank bank(pool);
      const uint32_t parsed = ParseSoundBank(bank, "bank.sbk", nullptr, {title.keywords, cache});
      cache.ClearChunkFileCache();
      StartBankVariables(bank);
      SetupBankOutputs(bank, "bank_update", "bank_setup", parsed == 1);
      ASSERT_TRUE(std::async(std::launch::async, [&bank] {
                    const bool free = bank.lock.mutex.try_lock();
                    if (free) {
                      bank.lock.mutex.unlock();
                    }
                    return free;
                  }).get());
      for (Cue* cue : bank.cues) {
        if (cue != nullptr) {
          TriggerCue(*cue);
        }
      }
      uint32_t voices = 0;
      for (int update = 0; update < 8; ++update) {
        UpdateSoundBank(bank, 1e-4f, &voices);
      }
      built += parsed;
    }
  }
  // Most damage is caught; some (a flipped value byte) leaves a bank that still works.
  EXPECT_GT(built, 0u);
  EXPECT_LT(built, 300u);
}

}  // namespace
}  // namespace starvane::sound
