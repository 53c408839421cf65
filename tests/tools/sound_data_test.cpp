// The game's own sound data, packed from data/sound: the same bytes on every run, and waves
// the banks can use as they are: the format they expect, audible, below full scale, and
// loops without a click at their seam.
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include <gmock/gmock.h>
#include <toml++/toml.h>

#include "sound/engine/wave_bank_format.h"
#include "tools/pack/pack_step.h"

namespace starvane {
namespace {

namespace format = wave_bank_format;

// Packs the sound data once per suite, then takes the packed banks apart byte by byte and holds
// them against the recipes they came from. Suite setup leaves the pack results in static members,
// and each test asserts on them before it opens a bank. Bank bytes become formats and samples on
// one side, recipe files become names and loop flags on the other, and the two lists are matched
// by index, so both must keep entry order. Files live in a per-process directory that suite
// teardown removes.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// A stereo wave of N frames holds 2N samples here, so divide by the channel count to get frames.
struct Entry {
  format::WaveFormat format;
  std::vector<int16_t> samples;  // interleaved
};

// Offsets go through at(), so an empty bank, which is what a missing file reads as, throws instead
// of being read out of bounds.
std::vector<Entry> Entries(const std::vector<uint8_t>& bank) {
  auto word = [&](uint32_t at) { return format::ReadBigEndian32(&bank.at(at)); };
  const uint32_t metadata = word(format::RegionOffsetField(format::kEntryMetadataRegion));
  const uint32_t data = word(format::RegionOffsetField(format::kWaveDataRegion));
  // The inner word is where the bank data region starts; the entry count sits four bytes into it.
  const uint32_t count = word(word(format::RegionOffsetField(format::kBankDataRegion)) + 4);
  std::vector<Entry> entries;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t record = metadata + i * format::kEntrySize;
    Entry entry{format::DecodeFormatWord(word(record + format::kEntryFormatField)), {}};
    // An entry's offset counts from the start of the wave data region, not from the start of the
    // bank.
    const uint32_t at = data + word(record + format::kEntryOffsetField);
    // The length is in bytes, hence the step of two. The high byte comes first: FF FE gives
    // 0xFFFE, which the cast turns into -2.
    for (uint32_t b = 0; b < word(record + format::kEntryLengthField); b += 2) {
      entry.samples.push_back(static_cast<int16_t>(bank.at(at + b) << 8 | bank.at(at + b + 1)));
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Names and loop flags of a recipe file's waves, in entry order.
std::vector<std::pair<std::string, bool>> Recipes(const char* file) {
  const toml::table root =
      toml::parse_file(std::string(STARVANE_SOURCE_DATA_DIR) + "/sound/" + file);
  std::vector<std::pair<std::string, bool>> waves;
  // Only the first bank table is read, and it must hold an array of wave tables.
  for (const toml::node& wave : *root["bank"][0]["wave"].as_array()) {
    const toml::table& t = *wave.as_table();
    // A wave without a loop key counts as a one-shot.
    waves.emplace_back(t["name"].value_or(std::string()), t["loop"].value_or(false));
  }
  return waves;
}

class SoundDataTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id keeps test processes running at the same time from overwriting or deleting
    // each other's banks.
    root_ = std::filesystem::absolute("sound_data_" + std::to_string(::getpid()));
    std::string error;
    // Only this first pack gets a third path, under which the listening copies are read back.
    packed_ = pack::PackWaveBanks({STARVANE_SOURCE_DATA_DIR, root_ / "a", root_ / "wav"}, &error);
    packedAgain_ = pack::PackWaveBanks({STARVANE_SOURCE_DATA_DIR, root_ / "b"}, &error);
    error_ = error;
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(root_); }

  static inline std::filesystem::path root_;
  static inline bool packed_ = false;
  static inline bool packedAgain_ = false;
  static inline std::string error_;
};

TEST_F(SoundDataTest, PacksTheSameBytesEveryTime) {
  ASSERT_TRUE(packed_ && packedAgain_) << error_;
  for (const char* bank : {"sfx.wbk", "music.wbk"}) {
    const std::vector<uint8_t> a = ReadBytes(root_ / "a" / "audio" / bank);
    // A file that can't be opened reads as empty, so without this check two missing banks would
    // compare equal.
    ASSERT_FALSE(a.empty()) << bank;
    // Comparing to a bool makes a failure print the bank's name rather than its bytes.
    EXPECT_TRUE(a == ReadBytes(root_ / "b" / "audio" / bank)) << bank;
  }
}

TEST_F(SoundDataTest, EveryWaveIsAudibleBelowFullScaleAndLoopsCleanly) {
  ASSERT_TRUE(packed_) << error_;
  struct Bank {
    const char* file;
    const char* recipes;
    uint32_t channels;
  } banks[] = {{"sfx", "sfx.toml", 1}, {"music", "music.toml", 2}};
  for (const Bank& bank : banks) {
    const std::vector<Entry> entries =
        Entries(ReadBytes(root_ / "a" / "audio" / (std::string(bank.file) + ".wbk")));
    const auto recipes = Recipes(bank.recipes);
    // Must stop the test on a mismatch, because the loop indexes recipes by entry number.
    ASSERT_EQ(entries.size(), recipes.size()) << bank.file;
    for (size_t i = 0; i < entries.size(); ++i) {
      const auto& [name, loops] = recipes[i];
      const Entry& entry = entries[i];
      EXPECT_EQ(entry.format.rate, 48000u) << name;
      EXPECT_EQ(entry.format.channels, bank.channels) << name;
      int peak = 0;
      for (int16_t s : entry.samples) {
        peak = std::max(peak, std::abs(int{s}));
      }
      // Integer division makes the bounds 327 and 32439, so a peak from 328 to 32438 passes.
      EXPECT_GT(peak, 32767 / 100) << name << " peaks above -40 dBFS";
      EXPECT_LT(peak, 32767 * 99 / 100) << name << " stays below full scale";
      // Per channel: the seam is no larger a step than the wave's own largest one, and a
      // one-shot starts and ends near silence.
      for (uint32_t c = 0; c < bank.channels; ++c) {
        int largest = 0;
        // Starts at the channel's second frame and moves by whole frames: for the right channel it
        // compares samples 3 and 1, then 5 and 3.
        for (size_t n = c + bank.channels; n < entry.samples.size(); n += bank.channels) {
          largest =
              std::max(largest, std::abs(entry.samples[n] - entry.samples[n - bank.channels]));
        }
        const int first = entry.samples[c];
        // With ten stereo samples, channel 1 ends at index 10 - 2 + 1 = 9.
        const int last = entry.samples[entry.samples.size() - bank.channels + c];
        if (loops) {
          EXPECT_LE(std::abs(last - first), largest) << name << " channel " << c;
        } else {
          // The two ends share an allowance of 64 steps, about 0.2% of full scale.
          EXPECT_LE(std::abs(first) + std::abs(last), 64) << name << " channel " << c;
        }
      }
    }
    // The listening copy holds the same samples as the bank.
    const std::vector<uint8_t> wav =
        ReadBytes(root_ / "wav" / bank.file / (recipes[0].first + ".wav"));
    // The comparison is by size, for the first wave of each bank: a 44-byte WAV header, then two
    // bytes a sample.
    EXPECT_EQ(wav.size(), 44 + entries[0].samples.size() * 2) << bank.file;
  }
}

TEST_F(SoundDataTest, TheMusicLoopsLastAboutFifteenAndThirtySeconds) {
  ASSERT_TRUE(packed_) << error_;
  const std::vector<Entry> music = Entries(ReadBytes(root_ / "a" / "audio" / "music.wbk"));
  ASSERT_EQ(music.size(), 2u);
  // Halving the sample count gives stereo frames: 720000 frames at 48000 a second are 15 seconds,
  // and 14 to 16 pass.
  EXPECT_NEAR(music[0].samples.size() / 2 / 48000.0, 15.0, 1.0);
  EXPECT_NEAR(music[1].samples.size() / 2 / 48000.0, 30.0, 1.0);
}

}  // namespace
}  // namespace starvane
