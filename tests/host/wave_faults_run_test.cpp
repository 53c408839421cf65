// The real program on a game data folder none of whose waves can play: a first-mode game
// started through the front end names ten of them, and the run's end sums up the rest.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "kiln/base/filesystem.h"
#include "sound/engine/wave_bank_format.h"
#include "tests/host/program_runner.h"

namespace starvane {
namespace {

namespace format = wave_bank_format;
using testing::kHeadless;
using testing::ProgramSandbox;
using testing::Tap;

// Every entry of the wave bank at `relative` made unplayable: the even ones one byte short
// of a whole frame, the odd ones of seven channels, which no player's voices take.
void DamageEveryWave(const ProgramSandbox& sandbox, const std::filesystem::path& relative) {
  std::string file = sandbox.ReadFile(relative);
  auto* bytes = reinterpret_cast<uint8_t*>(file.data());
  const uint32_t bank_data =
      format::ReadBigEndian32(bytes + format::RegionOffsetField(format::kBankDataRegion));
  const uint32_t records =
      format::ReadBigEndian32(bytes + format::RegionOffsetField(format::kEntryMetadataRegion));
  const uint32_t count = format::ReadBigEndian32(bytes + bank_data + 4);
  ASSERT_LE(uint64_t{records} + uint64_t{count} * format::kEntrySize, file.size()) << relative;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t* record = bytes + records + i * format::kEntrySize;
    if (i % 2 == 0) {
      uint8_t* length = record + format::kEntryLengthField;
      format::WriteBigEndian32(format::ReadBigEndian32(length) - 1, length);
    } else {
      uint8_t* word = record + format::kEntryFormatField;
      format::WaveFormat wave = format::DecodeFormatWord(format::ReadBigEndian32(word));
      wave.channels = 7;
      format::WriteBigEndian32(format::EncodeFormatWord(wave), word);
    }
  }
  sandbox.WriteFile(relative, file);
}

// The log's lines about waves that cannot play, in order.
std::vector<std::string> WaveFaultLines(const std::string& log) {
  static const std::regex kLine(
      R"(\[audio\] \[warning\] (Wave \d+ of .* cannot play: |Wave banks: ))");
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (std::regex_search(line, kLine)) {
      lines.push_back(line);
    }
  }
  return lines;
}

TEST(WaveFaultsRun, TenWavesAreNamedAndTheRunsEndSumsUpTheRest) {
  ProgramSandbox sandbox;
  std::filesystem::copy(kiln::filesystem::GetExecutableFolder() / "gamedata",
                        sandbox.folder() / "gamedata", std::filesystem::copy_options::recursive);
  int banks = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(sandbox.folder() / "gamedata" / "audio")) {
    if (entry.path().extension() == ".wbk") {
      DamageEveryWave(sandbox, std::filesystem::relative(entry.path(), sandbox.folder()));
      ++banks;
    }
  }
  ASSERT_GE(banks, 2);
  // Past the title screen, Play, the first mode; the waves' flood is over in a few seconds.
  sandbox.WriteFile("pads.script", "0 0 -\n" + Tap(5, "START") + Tap(130, "A") + Tap(150, "A"));
  const auto result =
      sandbox.Run({"--game_data_root=" + (sandbox.folder() / "gamedata").string(),
                   "--gpu_plugin=", "--log_file=run.log", "--kiln_unpaced=true",
                   "--kiln_input_script=pads.script", "--kiln_exit_after_frames=900"},
                  kHeadless);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::string log = sandbox.ReadFile("run.log");
  const std::vector<std::string> lines = WaveFaultLines(log);
  ASSERT_EQ(lines.size(), 11u) << log;
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_THAT(lines[i], ::testing::ContainsRegex(
                              R"(Wave [0-9]+ of game:\\audio\\[A-Za-z]+\.wbk cannot play: )"));
  }
  EXPECT_THAT(lines[10],
              ::testing::ContainsRegex(
                  R"(Wave banks: [1-9][0-9]* waves cannot play \(not every one is named\))"));
  const size_t closing = log.find("Title terminated; hard-exiting process.");
  ASSERT_NE(closing, std::string::npos);
  EXPECT_GT(log.find(lines[10]), closing) << "the summary comes as the run ends";
}

}  // namespace
}  // namespace starvane
