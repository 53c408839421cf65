// Wave banks: the file layout, lookups by name and damaged files.
#include <fmt/format.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "game/core/startup_failure.h"
#include "kiln/base/message_box.h"
#include "kiln/logging/logging.h"
#include "sound/engine/wave_bank.h"
#include "sound/engine/wave_bank_format.h"
#include "tests/sound_engine/recording_platform.h"

namespace starvane {
namespace {

namespace format = wave_bank_format;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Builds wave-bank images in memory, sound or damaged, serves them through the recording platform
// and checks what the loader keeps, logs and answers. A bank image is made from a few header
// fields and a list of entry records, each open to change before it is turned into bytes. Some
// tests go through the name lookup of a bank list, others load a path straight into a bank of
// their own. The fixture gathers title exit codes, which separates a damaged file that still loads
// from a read failure that ends the title.
struct EntryRecord {
  uint32_t format = 0;
  uint32_t offset = 0;
  uint32_t length = 0;
  uint32_t loopStart = 0;
  uint32_t loopWord = 0;
};

// A bank laid out as the pack tool lays it out, with every field open to damage.
struct BankFile {
  uint32_t magic = format::kMagic;
  uint32_t version = format::kNewestVersion;
  uint32_t flags = 0;
  // The bank data is two words, the flags and the entry count, so it fills bytes 48 to 55 and the
  // records start at 56.
  uint32_t bankData = 48;
  uint32_t metadata = 56;
  uint32_t waveData = 2048;  // the region offset written; the samples always start at 2048
  std::vector<EntryRecord> entries;
  // With the samples starting at 2048 this makes a file of 6144 bytes, and an entry's offset plus
  // length may reach 4096 at most.
  uint32_t waveBytes = 4096;
  std::optional<uint32_t> count;  // the entry count written, when not the records'

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> bytes(size_t{2048} + waveBytes, 0);
    // Fields a damaged region would put outside the file are left out.
    auto put = [&](uint64_t at, uint32_t value) {
      if (at + 4 <= bytes.size()) {
        format::WriteBigEndian32(value, &bytes[at]);
      }
    };
    put(0, magic);
    put(format::kVersionOffset, version);
    put(format::RegionOffsetField(0), bankData);
    put(format::RegionOffsetField(1), metadata);
    put(format::RegionOffsetField(4), waveData);
    put(bankData, flags);
    // The count written may differ from the records written, which lets a test claim 300 entries
    // while two exist.
    put(uint64_t{bankData} + 4, count.value_or(static_cast<uint32_t>(entries.size())));
    for (size_t i = 0; i < entries.size(); ++i) {
      // Widened before adding: metadata at 0xFFFFFFF0 plus one 24-byte record would wrap to 8 in
      // 32 bits and overwrite the header.
      const uint64_t at = uint64_t{metadata} + i * format::kEntrySize;
      put(at + format::kEntryFormatField, entries[i].format);
      put(at + format::kEntryOffsetField, entries[i].offset);
      put(at + format::kEntryLengthField, entries[i].length);
      put(at + format::kEntryLoopStartField, entries[i].loopStart);
      put(at + format::kEntryLoopWordField, entries[i].loopWord);
    }
    return bytes;
  }
};

class WaveBankTest : public testing::RecordingPlatformTest {
 protected:
  void SetUp() override {
    RecordingPlatformTest::SetUp();
    // Swallows the message box, so a startup failure does not wait for a user.
    kiln::SetMessageBoxHook([](kiln::SimpleMessageBoxType, std::string_view) {});
    // Records the exit code instead of ending the title, so a test runs on after a failure and can
    // count the codes.
    SetEndTitleFunction([this](uint32_t code) { exitCodes_.push_back(code); });
    // Gives the list its prefix and suffix, so that looking up Test opens game:\audio\Test.wbk.
    LoadWaveBanks(list_, "game:\\audio\\", ".wbk");
  }
  void TearDown() override {
    // The banks go while the platform is still up. The end-title function captures this fixture,
    // so it is taken down before the fixture dies.
    ClearWaveBankList(list_);
    SetEndTitleFunction(nullptr);
    kiln::SetMessageBoxHook(nullptr);
    RecordingPlatformTest::TearDown();
  }

  // Loads `file` as bank "Test" and answers it.
  const WaveBank& Load(const BankFile& file) {
    platform().AddFile("game:\\audio\\Test.wbk", file.Bytes());
    // The lookup loads the file, so the file must be added first. The list owns the bank, and the
    // reference holds until the list is cleared.
    return *list_.banks.at(GetWaveBank(list_, "Test"));
  }

  WaveBankList list_;
  std::vector<uint32_t> exitCodes_;
};

TEST_F(WaveBankTest, DecodesFormatAndLoopWords) {
  BankFile file;
  // In 0xBB83 the low digit 3 is binary 0011: bit 0 set means type 3, the bits above it give 1
  // channel, and the rest, 0xBB8, is the rate 3000. In 0xBB804 the digit 4 is 0100: type 1, 2
  // channels, rate 0xBB80 = 48000. Loop word 0x123E splits into length 0x123 and digit E, 1110,
  // whose upper two bits are sub-position 3 and lower two 2.
  file.entries = {{0xBB83, 0, 100, 7, 0x123E}, {0xBB804, 2048, 400, 0, 0}};
  const WaveBank& bank = Load(file);
  ASSERT_EQ(bank.entries.size(), 2u);
  const WaveEntry* xma = GetWaveEntry(bank, 0);
  EXPECT_EQ(xma->type, 3u);
  EXPECT_EQ(xma->channels, 1u);
  EXPECT_EQ(xma->rate, 3000u);
  EXPECT_EQ(xma->loopStart, 7u);
  EXPECT_EQ(xma->loopLength, 0x123u);
  EXPECT_EQ(xma->loopSubA, 3);
  EXPECT_EQ(xma->loopSubB, 2);
  const WaveEntry* pcm = GetWaveEntry(bank, 1);
  EXPECT_EQ(pcm->type, 1u);
  EXPECT_EQ(pcm->channels, 2u);
  EXPECT_EQ(pcm->rate, 48000u);
  EXPECT_EQ(pcm->index, 1u);
  EXPECT_EQ(pcm->offset, 2048u);
  EXPECT_EQ(pcm->length, 400u);
  EXPECT_EQ(pcm->bank, &bank);
  EXPECT_EQ(bank.waveData, bank.image + 2048);
  EXPECT_EQ(bank.path, "game:\\audio\\Test.wbk");
  // An index past the last entry answers null.
  EXPECT_EQ(GetWaveEntry(bank, 2), nullptr);
  EXPECT_TRUE(exitCodes_.empty());
}

TEST_F(WaveBankTest, OddHeadersStillLoad) {
  struct Case {
    const char* what;
    BankFile file;
  } cases[] = {
      {"wrong magic",
       [] {
         BankFile f;
         f.magic = 0x12345678;
         return f;
       }()},
      {"newer version",
       [] {
         BankFile f;
         f.version = 24;
         return f;
       }()},
      {"streaming flag",
       [] {
         BankFile f;
         f.flags = 1;
         return f;
       }()},
  };
  for (Case& c : cases) {
    // One good entry, so that a successful load also has to show the entry was read and not just
    // that the header was let through.
    c.file.entries = {{0xBB802, 0, 10, 0, 0}};
    // This bank names the list but is not among its banks, so it lives for one case.
    WaveBank bank(&list_);
    platform().AddFile("odd.wbk", c.file.Bytes());
    EXPECT_TRUE(LoadWaveBank(bank, "odd.wbk")) << c.what;
    EXPECT_NE(GetWaveEntry(bank, 0), nullptr) << c.what;
  }
}

TEST_F(WaveBankTest, AnEmptyBankLoads) {
  WaveBank bank(&list_);
  platform().AddFile("empty.wbk", BankFile().Bytes());
  EXPECT_TRUE(LoadWaveBank(bank, "empty.wbk"));
  EXPECT_TRUE(bank.entries.empty());
  // The image tells a loaded bank without entries from one whose file never reached memory, where
  // it is null.
  EXPECT_NE(bank.image, nullptr);
}

TEST_F(WaveBankTest, NamesFindOneFileIgnoringCase) {
  platform().AddFile("game:\\audio\\Tones.wbk", BankFile().Bytes());
  platform().AddFile("game:\\audio\\Other.wbk", BankFile().Bytes());
  // The first lookup of a name loads the file and takes the next index; later ones in any case
  // answer the same index without opening the file again.
  EXPECT_EQ(GetWaveBank(list_, "Tones"), 0);
  EXPECT_EQ(GetWaveBank(list_, "TONES"), 0);
  EXPECT_EQ(GetWaveBank(list_, "other"), 1);
  EXPECT_EQ(GetWaveBank(list_, "tones"), 0);
  EXPECT_EQ(platform().Opens("game:\\audio\\tones.wbk"), 1);
  EXPECT_EQ(list_.banks.size(), 2u);

  // Without prefix and suffix the name is the path.
  WaveBankList bare;
  platform().AddFile("Tones", BankFile().Bytes());
  EXPECT_EQ(GetWaveBank(bare, "Tones"), 0);
  EXPECT_EQ(bare.banks[0]->path, "Tones");
}

// Each damaged file loads what lies inside it and is reported once, naming the file and its
// first fault.
TEST_F(WaveBankTest, DamagedFilesReadNothingOutsideTheImageAndAreReported) {
  struct Case {
    const char* what;
    BankFile file;
    std::vector<bool> kept;  // per entry
    const char* fault;       // null: the file is sound
  };
  // Both entries start out good: bytes 0 to 99 and 2048 to 2147 of 4096 sample bytes. Each case
  // then breaks one field, so the fault reported can come from nothing else.
  auto with = [](auto change) {
    BankFile f;
    f.entries = {{0xBB802, 0, 100, 0, 0}, {0xBB802, 2048, 100, 0, 0}};
    change(f);
    return f;
  };
  // The limits are hit closely: 2048 + 2049 is one byte past 4096, and 4000 + 100 starts inside
  // but ends outside. 300 records of 24 bytes from 56 end at 7256, beyond the 6144-byte file. For
  // the huge count, 56 + 0x7FFFFFFF x 24 would wrap to 32 in 32 bits and seem to fit, so the check
  // needs wider arithmetic.
  Case cases[] = {
      {"entries inside", with([](BankFile&) {}), {true, true}, nullptr},
      {"data past the end",
       with([](BankFile& f) { f.entries[1].length = 2049; }),
       {true, false},
       "the data of entry 1 lies outside the file"},
      {"offset past the end",
       with([](BankFile& f) { f.entries[0].offset = 0xFFFFFF00; }),
       {false, true},
       "the data of entry 0 lies outside the file"},
      {"data straddling the end",
       with([](BankFile& f) { f.entries[0].offset = 4000; }),
       {false, true},
       "the data of entry 0 lies outside the file"},
      {"records past the end",
       with([](BankFile& f) { f.count = 300; }),
       {},
       "its 300 entry records do not fit in the file"},
      {"huge count",
       with([](BankFile& f) { f.count = 0x7FFFFFFF; }),
       {},
       "its 2147483647 entry records do not fit in the file"},
      {"count of 2^31",
       with([](BankFile& f) { f.count = 0x80000000; }),
       {},
       "its entry count 2147483648 is 2^31 or more"},
      {"count above 2^31",
       with([](BankFile& f) { f.count = 0x80000001; }),
       {},
       "its entry count 2147483649 is 2^31 or more"},
      {"count of 2^32 - 1",
       with([](BankFile& f) { f.count = 0xFFFFFFFF; }),
       {},
       "its entry count 4294967295 is 2^31 or more"},
      {"bank data outside",
       with([](BankFile& f) { f.bankData = 0xFFFFFFF0; }),
       {},
       "its bank data lies outside the file"},
      {"metadata outside",
       with([](BankFile& f) { f.metadata = 0xFFFFFFF0; }),
       {},
       "its 2 entry records do not fit in the file"},
      {"wave data outside",
       with([](BankFile& f) { f.waveData = 0x7FFFFFF0; }),
       {},
       "its wave data lies outside the file"},
  };
  for (const Case& c : cases) {
    // A new sink for each case holds this load's lines alone. It is removed before the first
    // assertion that can leave the test.
    auto log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(8);
    kiln::AddSink(log);
    WaveBank bank(&list_);
    platform().AddFile("damaged.wbk", c.file.Bytes());
    // Damage is not a failed load: the answer is still true, and the caller gets a bank with fewer
    // usable entries or none.
    EXPECT_TRUE(LoadWaveBank(bank, "damaged.wbk")) << c.what;
    kiln::RemoveSink(log);
    // An entry whose data lies outside keeps its place in the list and just looks up as null, so
    // the entries after it keep their index. A fault in the header, count or regions leaves no
    // entries.
    ASSERT_EQ(bank.entries.size(), c.kept.size()) << c.what;
    for (size_t i = 0; i < c.kept.size(); ++i) {
      EXPECT_EQ(GetWaveEntry(bank, static_cast<uint32_t>(i)) != nullptr, c.kept[i])
          << c.what << " entry " << i;
    }
    const std::vector<std::string> lines = log->last_formatted(8);
    if (c.fault == nullptr) {
      EXPECT_THAT(lines, IsEmpty()) << c.what;
    } else {
      // A single matcher in ElementsAre demands exactly one line, so a second report for the same
      // file would fail here.
      EXPECT_THAT(lines,
                  ElementsAre(AllOf(
                      HasSubstr("[audio] [error]"),
                      HasSubstr(fmt::format("Wave bank damaged.wbk is damaged: {}\n", c.fault)))))
          << c.what;
    }
  }
  // The bank data starts at byte 48, so a file of 47 bytes ends just short of it; 20 cuts through
  // the header and 0 has nothing to read.
  for (size_t size : {0u, 20u, 47u}) {
    WaveBank bank(&list_);
    std::vector<uint8_t> bytes = BankFile().Bytes();
    bytes.resize(size);
    platform().AddFile("short.wbk", bytes);
    EXPECT_TRUE(LoadWaveBank(bank, "short.wbk")) << size;
    EXPECT_TRUE(bank.entries.empty()) << size;
  }
  EXPECT_TRUE(exitCodes_.empty());
}

TEST_F(WaveBankTest, MissingOrUnreadableFilesAreDiscReadErrors) {
  WaveBank missing(&list_);
  EXPECT_FALSE(LoadWaveBank(missing, "game:\\audio\\none.wbk"));
  platform().AddFile("bad.wbk", BankFile().Bytes());
  // The file exists and opens, but reading it fails, which ends like a missing file: a false
  // answer, a null image and one exit code.
  platform().failReads = true;
  WaveBank unreadable(&list_);
  EXPECT_FALSE(LoadWaveBank(unreadable, "bad.wbk"));
  EXPECT_EQ(unreadable.image, nullptr);
  EXPECT_THAT(exitCodes_, ::testing::ElementsAre(kStartupFailureExitCode, kStartupFailureExitCode));

  // Without physical memory the bank stays, empty, and keeps its index.
  platform().failReads = false;
  platform().failPhysicalAlloc = true;
  platform().AddFile("game:\\audio\\big.wbk", BankFile().Bytes());
  // Looked up through the list because the point is the index: the bank takes slot 0 although it
  // is empty.
  const int32_t index = GetWaveBank(list_, "big");
  EXPECT_EQ(index, 0);
  EXPECT_EQ(list_.banks[0]->image, nullptr);
  EXPECT_TRUE(list_.banks[0]->entries.empty());
  // Still the two codes from the read failures, so running out of physical memory does not end the
  // title.
  EXPECT_EQ(exitCodes_.size(), 2u);
}

}  // namespace
}  // namespace starvane
