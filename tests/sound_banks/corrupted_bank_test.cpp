// Corrupted copies of the packed banks: each is rejected with its lock released or built
// into a bank that starts and updates; ASan sees any read outside the buffers, and the
// test's time limit a hang.
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <random>

#include <gtest/gtest.h>

#include "game/core/title_data.h"
#include "sound/banks/bank_parser.h"
#include "sound/banks/bank_title_data.h"
#include "sound/banks/bank_update.h"
#include "sound/banks/cue.h"
#include "tests/sound_banks/memory_files.h"

namespace starvane::sound {
namespace {

const std::filesystem::path kGameData = STARVANE_GAMEDATA_DIR;

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// One of three damages: cut short, bytes flipped, or whole words overwritten with extremes.
test::Bytes Corrupt(test::Bytes bytes, std::mt19937& random) {
  auto at = [&](size_t size) { return std::uniform_int_distribution<size_t>(0, size - 1)(random); };
  switch (random() % 3) {
    case 0:
      bytes.resize(at(bytes.size()));
      break;
    case 1:
      for (uint32_t n = 1 + random() % 8; n > 0; --n) {
        bytes[at(bytes.size())] ^= static_cast<uint8_t>(1 + random() % 255);
      }
      break;
    default: {
      static constexpr uint32_t kExtremes[] = {0,      1,          0x7FFF,     0x8000,
                                               0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
      for (uint32_t n = 1 + random() % 4; n > 0; --n) {
        const size_t offset = at(bytes.size() - 3) & ~size_t{3};
        const uint32_t value = kExtremes[random() % std::size(kExtremes)];
        for (uint32_t b = 0; b < 4; ++b) {
          bytes[offset + b] = static_cast<uint8_t>(value >> (24 - 8 * b));
        }
      }
    }
  }
  return bytes;
}

TEST(CorruptedBanks, NeverCrashHangOrKeepTheLock) {
  const std::vector<uint8_t> image = ReadFile(kGameData / "default.xex");
  const SoundBankTitleData title = BindSoundBankTitleData(TitleData(image));
  std::mt19937 random(20261215);
  uint32_t built = 0;
  for (const char* name : {"primary.sbk", "secondary.sbk"}) {
    const test::Bytes original = ReadFile(kGameData / "audio" / name);
    ASSERT_FALSE(original.empty()) << name;
    for (uint32_t run = 0; run < 100; ++run) {
      SCOPED_TRACE(testing::Message() << name << " run " << run);
      test::MemoryFiles files;
      files.Add("bank.sbk", Corrupt(original, random));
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
  EXPECT_LT(built, 200u);
}

}  // namespace
}  // namespace starvane::sound
