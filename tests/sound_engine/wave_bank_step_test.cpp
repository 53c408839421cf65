// The pack tool's wave-bank step: recipes become "DNBW" files the loader reads, the same
// bytes on every run, and a broken recipe is named.
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include <gmock/gmock.h>

#include "sound/engine/wave_bank_format.h"
#include "tools/pack/pack_step.h"

namespace starvane {
namespace {

using ::testing::HasSubstr;
namespace format = wave_bank_format;

// Writes recipe text into a scratch directory, runs the pack step on it and checks either the
// bytes of the bank it makes or the error it reports. Pack has to run before Output, which reads
// back whatever the step left in the output tree. One test walks the packed bank from header to
// records to samples with the format's own field constants; the other feeds in broken recipes one
// at a time.
class WaveBankStepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time in one working directory out
    // of each other's files.
    root_ = std::filesystem::absolute("wave_bank_step_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "data" / "sound");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  bool Pack(const std::string& recipes, std::string* error) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the pack step opens the file. Opening it also truncates, so each call replaces the last
    // recipe.
    std::ofstream(root_ / "data" / "sound" / "waves.toml") << recipes;
    return pack::PackWaveBanks({root_ / "data", root_ / "out"}, error);
  }
  std::vector<uint8_t> Output(const std::string& name) {
    std::ifstream file(root_ / "out" / "audio" / name, std::ios::binary);
    // A file that cannot be opened yields an empty vector, which the header size check in the
    // layout test then catches.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
  }

  std::filesystem::path root_;
};

constexpr const char* kTwoWaves = R"(
[[bank]]
name = "Two"
[[bank.wave]]
name = "click"
kind = "tone"
rate = 22050
channels = 1
seconds = 0.01
frequency = 1000.0
amplitude = 1.0
[[bank.wave]]
name = "hiss"
kind = "noise"
rate = 48000
channels = 2
seconds = 0.1
amplitude = 0.5
seed = 3
release = 0.05
)";

TEST_F(WaveBankStepTest, LaysOutTheBankTheLoaderReads) {
  std::string error;
  ASSERT_TRUE(Pack(kTwoWaves, &error)) << error;
  const std::vector<uint8_t> bytes = Output("Two.wbk");
  ASSERT_GE(bytes.size(), format::kHeaderSize);
  auto word = [&](uint32_t at) { return format::ReadBigEndian32(&bytes.at(at)); };
  EXPECT_EQ(word(0), format::kMagic);
  const uint32_t bankData = word(format::RegionOffsetField(0));
  const uint32_t metadata = word(format::RegionOffsetField(1));
  const uint32_t waveData = word(format::RegionOffsetField(4));
  EXPECT_EQ(word(bankData), 0u) << "not streaming";
  // An assertion that stops the test, because the loop below reads two records.
  ASSERT_EQ(word(bankData + 4), 2u);
  EXPECT_EQ(waveData % 2048, 0u);
  EXPECT_EQ(word(format::RegionLengthField(4)), bytes.size() - waveData);

  // Lengths are frames times bytes per frame. The click is 22050 x 0.01 = 220.5 frames, rounded up
  // to 221, at 2 bytes; the hiss is 48000 x 0.1 = 4800 frames at 4 bytes.
  struct Expected {
    uint32_t format, length;
  } expected[] = {
      {format::EncodeFormatWord({false, 1, 22050}), 221 * 2},
      {format::EncodeFormatWord({false, 2, 48000}), 4800 * 4},
  };
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t record = metadata + i * format::kEntrySize;
    EXPECT_EQ(word(record + format::kEntryFormatField), expected[i].format) << i;
    EXPECT_EQ(word(record + format::kEntryOffsetField) % 2048, 0u) << i;
    EXPECT_EQ(word(record + format::kEntryLengthField), expected[i].length) << i;
    // Entry offsets count from the start of the wave data, not of the file, so both are added to
    // find where a wave ends.
    EXPECT_LE(waveData + word(record + format::kEntryOffsetField) + expected[i].length,
              bytes.size());
  }
  // The tone starts at 0 and reaches full scale; the release ends the noise at silence.
  const uint32_t tone = waveData + word(metadata + format::kEntryOffsetField);
  EXPECT_EQ(bytes[tone], 0);
  EXPECT_EQ(bytes[tone + 1], 0);
  // The 24 steps to the second record and so has to equal kEntrySize. The last 4 bytes are one
  // stereo frame, so a zero word means silence on both channels.
  const uint32_t hissEnd = waveData + word(metadata + 24 + format::kEntryOffsetField) + 4800 * 4;
  EXPECT_EQ(word(hissEnd - 4), 0u);

  // Packing again over the first output also covers the noise, whose samples must depend on
  // nothing but the recipe and its seed.
  ASSERT_TRUE(Pack(kTwoWaves, &error)) << error;
  EXPECT_EQ(Output("Two.wbk"), bytes) << "the same bytes on every run";
}

TEST_F(WaveBankStepTest, ABrokenRecipeIsNamed) {
  // A good wave with one key changed (or added).
  auto wave = [](const std::string& key = "", const std::string& value = "") {
    // Values are raw TOML text, so a string carries its own quotes. A key in this list is replaced
    // in place; one that is not, such as attack, is appended.
    std::vector<std::pair<std::string, std::string>> keys = {
        {"name", "\"w\""},  {"kind", "\"tone\""},   {"rate", "48000"},    {"channels", "1"},
        {"seconds", "1.0"}, {"frequency", "440.0"}, {"amplitude", "0.5"},
    };
    auto found = std::find_if(keys.begin(), keys.end(), [&](auto& k) { return k.first == key; });
    if (found != keys.end()) {
      found->second = value;
    } else if (!key.empty()) {
      keys.emplace_back(key, value);
    }
    std::string text = "[[bank.wave]]\n";
    for (const auto& [k, v] : keys) {
      text += k + " = " + v + "\n";
    }
    return text;
  };
  auto bank = [&](const std::string& name, const std::string& waves) {
    return "[[bank]]\nname = \"" + name + "\"\n" + waves;
  };
  struct Case {
    std::string recipes;
    const char* fault;
  } cases[] = {
      {"", "needs [[bank]] recipes"},
      {"[[bank]]\nname = \"A\"\n", "needs [[bank.wave]] entries"},
      {bank("../up", wave()), "'name' must be a plain file name"},
      {bank("A", wave()) + bank("a", wave()), "a bank of that name is made already"},
      {bank("A", wave() + wave()), "the name 'w' is used twice"},
      {bank("A", wave("rate", "96000")), "bank 0 wave 0 (line 3): 'rate'"},
      {bank("A", wave("channels", "7")), "'channels' must be a number from 1 to 6"},
      {bank("A", wave("channels", "1.5")), "must be whole numbers"},
      {bank("A", wave("seconds", "0.0")), "'seconds'"},
      {bank("A", wave("frequency", "30000.0")), "'frequency' must be a number from 1 to 24000"},
      {bank("A", wave("amplitude", "2.0")), "'amplitude'"},
      {bank("A", wave("attack", "5.0")), "'attack'"},
      {bank("A", wave("kind", "\"square\"")), "unknown kind 'square'"},
      {bank("A", wave("name", "\"\"")), "'name' must name the wave"},
      {"[[bank]]\nname = 3\n", "'name' must be a plain file name"},
      {"[[bank]\n", "waves.toml:1:"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so text left by an earlier failure cannot satisfy the checks.
    std::string error;
    EXPECT_FALSE(Pack(c.recipes, &error)) << c.recipes;
    EXPECT_THAT(error, HasSubstr(c.fault)) << c.recipes;
    EXPECT_THAT(error, HasSubstr("waves.toml")) << c.recipes;
  }
}

}  // namespace
}  // namespace starvane
