// A bank that uses every value kind loads whole, runs its cues for 300 updates without a
// trap, and corrupted copies of it never crash the parser or the update.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "kiln/logging/logging.h"
#include "sound/banks/bank_parser.h"
#include "sound/banks/bank_update.h"
#include "sound/banks/cue.h"
#include "sound/banks/kinds/kind_tuning.h"
#include "sound/engine/sound_engine.h"
#include "tests/sound_banks/kind_fixture.h"
#include "tools/pack/sound_bank_step.h"
#include "translation/runtime_services.h"

namespace starvane::sound {
namespace {

// Compiles one reference bank and reads the resulting bytes back as the material for both tests.
// The first builds and runs them unchanged, checking the load summary, the trap list and some node
// values. The second damages copies of the bytes and runs those that still parse. Build must
// return 1 before Run may use a bank, and trap messages gather in a static list that SetUp clears.
constexpr float kCompareEpsilon = 1e-4f;

std::vector<std::string>& TrapLines() {
  // The trap hook captures nothing and reaches the list through this function. Static storage
  // keeps the list valid even if the hook stays bound after a test ends.
  static std::vector<std::string> lines;
  return lines;
}

class EveryKindBank : public test::KindTest {
 protected:
  void SetUp() override {
    translation::RuntimeServices services{};
    services.log_trap = [](translation::TrapLogLevel, std::string_view message) {
      TrapLines().emplace_back(message);
    };
    translation::BindRuntimeServices(services);
    TrapLines().clear();
    ASSERT_TRUE(pack::ReadSoundBankTitle(std::filesystem::path(STARVANE_DATA_DIR) / "title",
                                         &title_, &error_))
        << error_;
    const std::filesystem::path out = STARVANE_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(out);
    file_ = out / "every_value_kind.sbk";
    ASSERT_TRUE(pack::CompileBankFile(std::filesystem::path(STARVANE_SOURCE_DIR) /
                                          "tests/sound_banks/reference/every_value_kind.bank",
                                      file_, title_, &error_))
        << error_;
    std::ifstream in(file_, std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), {});
  }

  // Parses `bytes` into `target`; 1 when built, with the bank's start-up done.
  uint32_t Build(SoundBank& target, const test::Bytes& bytes) {
    test::MemoryFiles files;
    files.Add("bank.sbk", bytes);
    ChunkFileCache cache(title_.keywords.data_names(), files.Opener());
    const uint32_t result = ParseSoundBank(target, "bank.sbk", nullptr, {title_.keywords, cache});
    // Any other result leaves the bank without outputs, so the caller must not run it.
    if (result == 1) {
      SetupBankOutputs(target, "bank_update", "bank_setup", true);
    }
    return result;
  }

  // `frames` updates with the start-up cue played first, the clock ticking once each.
  static void Run(SoundBank& target, int frames) {
    const int16_t startup = FindCue(target, "startup");
    // A damaged bank may have lost the cue's name; the updates then run without it.
    if (startup >= 0) {
      TriggerCue(*target.cues[startup]);
    }
    uint32_t voices = 0;
    for (int i = 0; i < frames; ++i) {
      ++SoundGlobals().soundTickCount;
      UpdateSoundBank(target, kCompareEpsilon, &voices);
    }
  }

  pack::SoundBankTitle title_;
  std::string error_;
  std::filesystem::path file_;
  test::Bytes bytes_;
};

TEST_F(EveryKindBank, LoadsWholeAndRunsWithoutATrap) {
  auto log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4);
  kiln::AddSink(log);
  PagePool node_pool;
  SoundBank loaded(node_pool);
  ASSERT_EQ(Build(loaded, bytes_), 1u);
  kiln::RemoveSink(log);
  // Takes only the newest line, so the summary must be the last thing logged during Build. The
  // sink is removed first so that nothing later can displace it.
  const std::vector<std::string> lines = log->last_formatted(1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Sound bank bank.sbk: 27 nodes (0 of unknown kind), 4 cues"),
            std::string::npos)
      << lines[0];

  Run(loaded, 300);
  EXPECT_TRUE(TrapLines().empty());
  const SoundNode* level = BankNode(loaded, FindBankVariable(loaded, "level"));
  ASSERT_NE(level, nullptr);
  EXPECT_NE(const_cast<SoundNode*>(level)->GetValue(), 0.0f);  // "tick" ran
  for (const char* name : {"follow", "smooth", "wave", "spread"}) {
    EXPECT_NE(BankNode(loaded, FindBankVariable(loaded, name))->GetValue(), 0.0f) << name;
  }
}

TEST_F(EveryKindBank, CorruptedCopiesNeverCrash) {
  // A fixed seed makes the same 200 copies on each run, so a crash can be reproduced.
  std::mt19937 random(27);
  int built = 0;
  for (int copy = 0; copy < 200; ++copy) {
    test::Bytes bytes = bytes_;
    // One to four byte writes. Two may hit the same place, or write the value already there.
    const int faults = 1 + static_cast<int>(random() % 4);
    for (int f = 0; f < faults; ++f) {
      bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
    }
    // About one copy in eight is also cut short, to anything from zero bytes to one less than the
    // full size.
    if (random() % 8 == 0) {
      bytes.resize(random() % bytes.size());
    }
    // A fresh pool and bank for each copy keep damage from carrying over. The pool is declared
    // first so that it outlives the bank.
    PagePool node_pool;
    SoundBank damaged(node_pool);
    if (Build(damaged, bytes) == 1) {
      ++built;
      Run(damaged, 60);
    }
  }
  EXPECT_GT(built, 0);  // some damage lands where the bank still loads, and it then runs
}

}  // namespace
}  // namespace starvane::sound
