// The wave player kinds: loading, voice choice, the gate, starts and stops, the end cue,
// channel counts handed to destinations, and the values they answer.
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kiln/base/filesystem.h"
#include "kiln/cvar/cvar.h"
#include "kiln/logging/logging.h"
#include "sound/banks/bank_update.h"
#include "sound/banks/cue.h"
#include "sound/banks/kinds/multi_wave_player.h"
#include "sound/banks/kinds/plain_submix.h"
#include "sound/banks/kinds/single_wave_player.h"
#include "tests/sound_banks/voice_kind_fixture.h"

namespace starvane::sound::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Byte offsets of the players' playing flags in the bank's 1024-byte variable block. They are kept
// apart so both players can live in one bank.
constexpr uint32_t kMultiSlot = 400;
constexpr uint32_t kSingleSlot = 500;

// Nodes keep fixed places in the table: players at 0 and 1, the submix at 2, and constants at 5
// and 6 where a test needs them. Calling a helper again puts a new node in the same slot, so
// ResetBank is called first where the old one has to go.
class WavePlayerTest : public VoiceKindTest {
 protected:
  // Node 0: a multi player of `voices` sounds, gate default `gate`, entry 0; its gate and
  // limit nodes, when given, are nodes 5 and 6.
  MultiWavePlayerNode& Multi(uint32_t voices, float gate = 0.0f, int16_t gate_node = -1,
                             int16_t limit_node = -1) {
    MultiWavePlayerNode& node = Place<MultiWavePlayerNode>(0);
    // The 16-bit fields are node or cue indices, and 0xFFFF reads as -1, meaning none. Left at 0,
    // they would point at node 0, the player itself.
    const Bytes record = WavePlayerRecord(44, {{8, Be32(voices)},
                                               {20, Be32(1)},
                                               {24, Be16(0xFFFF)},
                                               {26, Be16(0xFFFF)},
                                               {28, Be16(0xFFFF)},
                                               {30, Be16(0xFFFF)},
                                               {32, Be16(0xFFFF)},
                                               {34, Be16(0xFFFF)},
                                               {36, Be16(static_cast<uint16_t>(gate_node))},
                                               {38, Be16(static_cast<uint16_t>(limit_node))},
                                               {40, BeFloat(gate)}});
    InitMultiWavePlayerNode(node, record.data(), bank_, kMultiSlot);
    return node;
  }

  // Node 1: a single player of `channels` channels on entry `entry`.
  SingleWavePlayerNode& Single(uint32_t channels = 1, uint32_t entry = 0, float gate = 0.0f,
                               int16_t gate_node = -1, int16_t limit_node = -1) {
    SingleWavePlayerNode& node = Place<SingleWavePlayerNode>(1);
    // The single player's record is laid out differently from the multi player's: its gate and
    // limit indices sit at 34 and 36, not 36 and 38.
    Bytes record =
        WavePlayerRecord(44, {{12, Be32(entry)}, {16, Be32(channels)}, {40, BeFloat(gate)}});
    // Marks the seven index fields from 20 to 32 as unused.
    for (uint32_t at = 20; at <= 32; at += 2) {
      std::memcpy(record.data() + at, Be16(0xFFFF).data(), 2);
    }
    std::memcpy(record.data() + 34, Be16(static_cast<uint16_t>(gate_node)).data(), 2);
    std::memcpy(record.data() + 36, Be16(static_cast<uint16_t>(limit_node)).data(), 2);
    InitSingleWavePlayerNode(node, record.data(), bank_, kSingleSlot);
    return node;
  }

  // Node 2: a plain submix the player feeds.
  PlainSubmixNode& Destination(uint32_t player) {
    PlainSubmixNode& submix = Place<PlainSubmixNode>(2);
    // The player must be placed before this, since Link goes through its slot.
    Link(player, 2);
    return submix;
  }

  // A voice whose volume was never set also answers 0 here, because the map adds it with that
  // value.
  float Volume(const Sound* sound) { return audio().volume[sound->voice]; }
};

TEST_F(WavePlayerTest, VoiceCountsAboveTenGiveTenAndZeroNeverPlays) {
  for (auto [asked, held] : {std::pair{25u, 10u}, {0u, 0u}, {3u, 3u}}) {
    MultiWavePlayerNode& node = Multi(asked);
    EXPECT_EQ(node.soundCount, held);
    EXPECT_EQ(node.GetValue(), static_cast<float>(held));
    EXPECT_EQ(node.lastStarted, -1);
    // Op 0 starts a sound. With no voices there is nothing to start, and the playing flag stays 0.
    node.Trigger(0);
    EXPECT_EQ(audio().starts, held == 0 ? 0u : 1u) << asked;
    EXPECT_EQ(*Slot(kMultiSlot), held == 0 ? 0 : 1);
    ResetBank();
    // ResetBank leaves the recorder alone, so the count of starts is cleared by hand for the next
    // case.
    audio().starts = 0;
  }
}

// Loading a bank runs the start passes over every node; a player plays only when triggered.
TEST_F(WavePlayerTest, TheBankStartPassesStartNoSound) {
  Multi(2);
  Single();
  Destination(0);
  // Destination linked player 0 alone; this gives player 1 the same submix, so a start by either
  // would show in its active count.
  Link(1, 2);
  CreateBankVoices(bank_);
  StartBankVariables(bank_);
  SetupBankOutputs(bank_, "", "", false);
  EXPECT_EQ(audio().starts, 0u);
  EXPECT_EQ(*Slot(kMultiSlot), 0);
  EXPECT_EQ(*Slot(kSingleSlot), 0);
  EXPECT_EQ(Group(2).activeCount, 0u);
}

TEST_F(WavePlayerTest, AStartTakesTheFirstFreeSoundOtherThanTheLastStarted) {
  struct Case {
    const char* what;
    int32_t last;
    std::array<bool, 3> playing;
    int32_t chosen;  // -1: nothing starts
  };
  // The choice is the first sound that is neither playing nor the last started, and the last
  // started is taken again when it alone is free. With last = 1 and sound 0 playing, 0 and 1 are
  // passed over and 2 starts.
  for (const Case& c : {Case{"last started still playing", 0, {true, false, false}, 1},
                        Case{"last started alone free", 0, {false, true, true}, 0},
                        Case{"last started free among others", 1, {true, false, false}, 2},
                        Case{"first free before the last", 2, {false, false, false}, 0},
                        Case{"all playing", 1, {true, true, true}, -1}}) {
    ResetBank();
    MultiWavePlayerNode& node = Multi(3);
    node.lastStarted = c.last;
    for (uint32_t i = 0; i < 3; ++i) {
      SetRunning(node.sounds[i], c.playing[i]);
    }
    // The recorder runs on across the cases, so each compares against the count from just before
    // its own trigger.
    const uint32_t starts = audio().starts;
    node.Trigger(0);
    // When nothing can start, the last started index stays as it was.
    EXPECT_EQ(node.lastStarted, c.chosen < 0 ? c.last : c.chosen) << c.what;
    EXPECT_EQ(audio().starts - starts, c.chosen < 0 ? 0u : 1u) << c.what;
    if (c.chosen >= 0) {
      EXPECT_EQ(node.started[c.chosen], 1) << c.what;
    }
  }
}

TEST_F(WavePlayerTest, TheGateSilencesAboveTheLimitForOneAndAtItForTheOther) {
  struct Case {
    const char* what;
    float gate;
    float limit;  // NaN-free cases use nodes 5 and 6; defaults use -1
    bool nodes;
    bool multi_silent;
    bool single_silent;
  };
  // On update the multi player is heard while gate <= limit, the single player while gate < limit.
  // Comparisons with NaN are false, so a NaN on either side silences both. With no limit node the
  // limit counts as 1.0.
  for (const Case& c : {Case{"gate = limit", 1.0f, 1.0f, true, false, true},
                        Case{"gate < limit", 0.5f, 1.0f, true, false, false},
                        Case{"gate > limit", 2.0f, 1.0f, true, true, true},
                        Case{"gate NaN", kNaN, 1.0f, true, true, true},
                        Case{"limit NaN", 0.5f, kNaN, true, true, true},
                        Case{"default 2.0 over limit 1.0", 2.0f, 1.0f, false, true, true},
                        Case{"default 1.0 at limit 1.0", 1.0f, 1.0f, false, false, true}}) {
    Constant(5, c.gate);
    Constant(6, c.limit);
    const int16_t gate_node = c.nodes ? 5 : -1;
    const int16_t limit_node = c.nodes ? 6 : -1;
    MultiWavePlayerNode& multi = Multi(1, c.gate, gate_node, limit_node);
    SingleWavePlayerNode& single = Single(1, 0, c.gate, gate_node, limit_node);
    // The single player needs a destination to be heard at all; the multi player is heard without
    // one.
    Destination(1);
    multi.Trigger(0);
    EXPECT_EQ(Volume(multi.sounds[0]), c.multi_silent ? 0.0f : 1.0f) << c.what << " (start)";
    multi.Update();
    EXPECT_EQ(Volume(multi.sounds[0]), c.multi_silent ? 0.0f : 1.0f) << c.what;
    EXPECT_TRUE(SoundIsPlaying(*multi.sounds[0])) << "a silenced sound keeps its voice";
    single.Trigger(0);
    // The start mutes only above the limit; the update also at it.
    const bool start_silent = c.single_silent && !(c.gate == c.limit);
    // A gate equal to the limit is heard here and silent after the update below. NaN is not equal
    // to anything, so the NaN cases are silent from the start.
    EXPECT_EQ(Volume(single.sound), start_silent ? 0.0f : 1.0f) << c.what << " (start)";
    single.Update();
    EXPECT_EQ(Volume(single.sound), c.single_silent ? 0.0f : 1.0f) << c.what;
    ResetBank();
  }
}

TEST_F(WavePlayerTest, VolumeAndPitchAreTheBankScalesTimesBothFactors) {
  Constant(5, 0.5f);
  Constant(6, 0.25f);
  // Level 0 of emitter 0 is the bank's own volume scale, the third factor beside the two nodes.
  bank_.emitters[0].levels[0] = 0.8f;
  SingleWavePlayerNode& node = Single();
  node.volumeNode = 5;
  node.secondVolumeNode = 6;
  Destination(1);
  node.Trigger(0);
  // The product is 0.1, and 0.2 once the 0.5 node is taken away. The comparison allows for
  // rounding, since the order of the factors may change the last bits.
  EXPECT_FLOAT_EQ(Volume(node.sound), 0.8f * 0.5f * 0.25f);
  node.volumeNode = -1;  // a missing factor counts as one
  node.Update();
  EXPECT_FLOAT_EQ(Volume(node.sound), 0.8f * 0.25f);
}

TEST_F(WavePlayerTest, StopCases) {
  // A multi player that is not playing stops nothing, even with an audible sound.
  MultiWavePlayerNode& multi = Multi(2);
  PlainSubmixNode& submix = Destination(0);
  // The voice runs but the player's playing flag is still 0, and it is the flag that decides
  // whether a stop does anything.
  SetRunning(multi.sounds[0], true);
  multi.Trigger(1);
  EXPECT_EQ(audio().stops, 0u);
  EXPECT_EQ(submix.activeCount, 0u);

  // A single player started twice while looping plays once and is released once.
  SingleWavePlayerNode& single = Single();
  Link(1, 2);
  single.Trigger(0);
  // The second start finds the sound still running, so it neither starts it again nor activates
  // the submix a second time.
  single.Trigger(0);
  EXPECT_EQ(audio().starts, 1u);
  EXPECT_EQ(submix.activeCount, 1u);
  single.Trigger(1);
  EXPECT_EQ(submix.activeCount, 0u);
  EXPECT_EQ(*Slot(kSingleSlot), 0);

  // A stop after the loop ended calls no Deactivate.
  single.Trigger(0);
  EXPECT_EQ(submix.activeCount, 1u);
  // The voice ends without an Update, so the player has not yet noticed when the stop arrives.
  SetRunning(single.sound, false);
  single.Trigger(1);
  EXPECT_EQ(submix.activeCount, 1u);
  single.Trigger(7);  // other ops do nothing
  // One start from the first pair of triggers and one from the restart after the stop.
  EXPECT_EQ(audio().starts, 2u);
}

TEST_F(WavePlayerTest, TheEndCueFiresAndDestinationsAreReleasedOnce) {
  auto* cue = new Cue();
  cue->bank = &bank_;
  // Offset 600 keeps the cue's state clear of the players' flags at 400 and 500.
  cue->stateOffset = 600;
  GrowArraySetSize(bank_.cues, 1);
  bank_.cues[0] = cue;
  MultiWavePlayerNode& node = Multi(2);
  node.endCue = 0;
  PlainSubmixNode& submix = Destination(0);
  node.Trigger(0);
  node.Trigger(0);
  // Every start activates the destination, so two sounds count twice.
  EXPECT_EQ(submix.activeCount, 2u);
  node.Update();
  EXPECT_EQ(bank_.voiceCount, 2u) << "running sounds add to the bank's count";
  // No request is made while a sound still runs; the cue waits for the end of the last one.
  EXPECT_EQ(CueState(*cue)[kCuePlayRequestOffset], 0);
  SetRunning(node.sounds[0], false);
  SetRunning(node.sounds[1], false);
  node.Update();
  // The end shows in the first update that finds no sound running: it requests the cue, clears the
  // started marks and takes one off the submix's count, from 2 to 1.
  EXPECT_EQ(CueState(*cue)[kCuePlayRequestOffset], 1);
  EXPECT_EQ(submix.activeCount, 1u) << "one Deactivate per end";
  EXPECT_EQ(node.started[0] + node.started[1], 0);
  // Cleared by hand, so a second request from the updates below would be seen.
  CueState(*cue)[kCuePlayRequestOffset] = 0;
  node.Update();
  node.Update();
  EXPECT_EQ(CueState(*cue)[kCuePlayRequestOffset], 0) << "quiet once ended";
  EXPECT_EQ(submix.activeCount, 1u);
}

TEST_F(WavePlayerTest, ChannelCountsHandedToDestinations) {
  struct Case {
    uint32_t player_channels;
    uint32_t destination_channels;
    uint32_t after;
  };
  // A single player raises a destination to its own channel count but never lowers it: 2 into 6
  // stays 6, 2 into 1 becomes 2.
  for (const Case& c : {Case{2, 6, 6}, Case{2, 1, 2}}) {
    ResetBank();
    SingleWavePlayerNode& single = Single(c.player_channels, 2);
    PlainSubmixNode& submix = Destination(1);
    submix.channelCount = c.destination_channels;
    single.CreateVoices();
    EXPECT_EQ(submix.channelCount, c.after);
    EXPECT_EQ(submix.mixStage, 0);
  }
  // The multi player makes its destinations mono; the last call wins.
  MultiWavePlayerNode& multi = Multi(1);
  // The bank is not reset after the last case, so node 2 still has 2 channels from the single
  // player at node 1. The multi player sets it to 1 outright, and the single player's next call
  // raises it to 2 again.
  Link(0, 2);
  multi.CreateVoices();
  EXPECT_EQ(Group(2).GetChannelCount(), 1u);
  static_cast<SingleWavePlayerNode&>(*bank_.nodes[1]).CreateVoices();
  EXPECT_EQ(Group(2).GetChannelCount(), 2u);
}

TEST_F(WavePlayerTest, WaveSelectRoundsAndAnEntryOutOfRangeSkipsTheStart) {
  SingleWavePlayerNode& node = Single();
  Destination(1);
  node.waveSelectNode = 5;
  // The value is rounded to the nearest entry: 0.6 gives 1 and -0.4 gives 0. The wave bank holds
  // entries 0 to 2, so 7 starts nothing, and NaN turns into an index far out of range.
  for (auto [value, entry, plays] : {std::tuple{0.6f, 1u, true},
                                     {-0.4f, 0u, true},
                                     {7.0f, 7u, false},
                                     {kNaN, 0x80000000u, false}}) {
    Constant(5, value);
    // A sound still running from the case before would keep the player from starting, so it is
    // marked as ended.
    SetRunning(node.sound, false);
    const uint32_t starts = audio().starts;
    node.Trigger(0);
    // The index is stored even when the start is then skipped.
    EXPECT_EQ(node.waveEntryIndex, entry) << value;
    EXPECT_EQ(audio().starts - starts, plays ? 1u : 0u) << value;
  }
  // The two valid starts add up to 2, as no update or stop runs between the cases to take one off.
  EXPECT_EQ(Group(2).activeCount, 2u) << "a skipped start activates nothing";
}

// A start of an entry its bank does not hold is reported once per node, naming the bank by
// its console name and the host file it was loaded from; a player with no bank says so.
TEST_F(WavePlayerTest, AMissingEntryIsReportedOnceNamingTheBanksFile) {
  const std::filesystem::path root =
      kiln::filesystem::GetExecutableFolder() / "test-output" / "wave_player_data";
  std::filesystem::create_directories(root / "audio");
  // The file needs to exist so that its host path can be found. The temporary stream closes at the
  // end of the statement, before the path is looked up.
  std::ofstream(root / "audio" / "sfx.wbk") << "DNBW";
  // The name differs in case from the file on disk, while the warning is expected to give the host
  // file's own spelling.
  waves_.banks[0]->path = "game:\\audio\\SFX.wbk";
  ASSERT_TRUE(
      kiln::cvar::SetFlagText("game_data_root", root.string(), kiln::cvar::ValueSource::kRuntime));
  struct Case {
    int32_t waveBank;
    std::string warning;
  } const cases[] = {
      {0, fmt::format("Sound node : wave bank game:\\audio\\SFX.wbk (loaded from {}) has no entry "
                      "37; its starts are skipped\n",
                      (root / "audio" / "sfx.wbk").string())},
      {-1, "Sound node : no wave bank is loaded for entry 37; its starts are skipped\n"},
  };
  for (const Case& c : cases) {
    // A new node for each case, because the report is made once per node. Entry 37 lies beyond the
    // bank's three.
    SingleWavePlayerNode& node = Single(1, 37);
    node.waveBankIndex = c.waveBank;
    Destination(1);
    // The sink keeps up to 8 messages, more than the three starts could log, so a repeated warning
    // would not be lost.
    auto log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(8);
    kiln::AddSink(log);
    for (int start = 0; start < 3; ++start) {
      SetRunning(node.sound, false);
      node.Trigger(0);
    }
    kiln::RemoveSink(log);
    EXPECT_EQ(audio().starts, 0u) << c.waveBank;
    // ElementsAre with a single matcher also demands that exactly one message was logged.
    EXPECT_THAT(log->last_formatted(8), ElementsAre(HasSubstr(c.warning))) << c.waveBank;
    ResetBank();
  }
  // The flag is process-wide, so it is set back to empty for the tests that follow.
  kiln::cvar::SetFlagText("game_data_root", "", kiln::cvar::ValueSource::kRuntime);
}

TEST_F(WavePlayerTest, ValuesAndTheUnusedDestinationCase) {
  SingleWavePlayerNode& node = Single();
  EXPECT_EQ(node.GetValue(), 0.0f) << "no data yet";
  // The first start gives the player its data; from then on its value follows the play position.
  node.Trigger(0);  // no destinations: plays silent, still counted
  audio().playCount = 500;
  EXPECT_EQ(node.GetValue(), 0.5f);
  node.auxiliaryNode = 5;
  Constant(5, 3.0f);
  // Kept from before the update, to show that with no destination the auxiliary node's 3.0 is not
  // passed to the sound.
  const float aux = node.sound->auxiliary;
  node.Update();
  EXPECT_EQ(Volume(node.sound), 0.0f);
  EXPECT_EQ(node.sound->auxiliary, aux);
  // The sound is silent but its voice runs, so it still adds to the bank's voice count.
  EXPECT_EQ(bank_.voiceCount, 1u);
}

}  // namespace
}  // namespace starvane::sound::test
