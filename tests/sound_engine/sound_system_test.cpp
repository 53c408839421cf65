// The sound interface the game calls: cues and variables by game id, the music switch, the
// owner slots, the per-frame bank step and the bank's bus voices.
#include <vector>

#include <gtest/gtest.h>

#include "game/objects/hopper_count.h"
#include "sound/banks/big_endian.h"
#include "sound/banks/cue.h"
#include "sound/banks/node_builders.h"
#include "sound/banks/sound_bank.h"
#include "sound/banks/value_nodes.h"
#include "sound/engine/sound_engine.h"
#include "sound/engine/sound_system.h"
#include "sound/engine/sound_system_state.h"
#include "tests/sound_engine/recording_platform.h"

namespace starvane {
namespace {

using sound::Cue;
using sound::SoundBank;

constexpr uint32_t kVariables = 10;
// Cue states follow the variables in the same block: with 384 fixed bytes and ten 4-byte
// variables, the first one starts at 424.
constexpr uint32_t kFirstCueState = sound::kBankFixedBytes + 4 * kVariables;

// A bank of `kVariables` float variables (node i, slot 384 + 4i), a constant 1.0 and cues
// that each add 1.0 to variable 0, so a run shows as a count.
class TestBank {
 public:
  explicit TestBank(uint32_t cues) {
    bank.variableBlockSize = kFirstCueState + cues * sound::kCueStateBytes;
    // Zeroed, so the variables start at 0.0 and no cue has a play request.
    bank.variableBlock = new uint8_t[bank.variableBlockSize]();
    GrowArraySetSize(bank.nodes, kVariables + 1);
    for (uint32_t i = 0; i < kVariables; ++i) {
      auto* variable = static_cast<sound::FloatVariableNode*>(
          sound::CreatePoolNode<sound::FloatVariableNode>(pool));
      variable->bank = &bank;
      variable->variableOffset = sound::kBankFixedBytes + 4 * i;
      bank.nodes[i] = variable;
    }
    // Takes the index just after the variables, which is how the cue program below can name it as
    // kVariables.
    auto* one = static_cast<sound::ConstantNode*>(sound::CreatePoolNode<sound::ConstantNode>(pool));
    one->value = 1.0f;
    bank.nodes[kVariables] = one;
    const uint16_t count[] = {0x1001, 0, 0x1301, kVariables, 0x1002, 0, 0x0000};
    uint8_t program[sizeof(count)];
    for (uint32_t w = 0; w < std::size(count); ++w) {
      // Stored as big-endian words whatever the host's byte order, since the program is handed
      // over as raw bytes.
      sound::StoreBe16(program + 2 * w, count[w]);
    }
    uint8_t header[sound::kCueHeaderBytes] = {};
    sound::StoreBe32(header + 8, 4);  // stack
    GrowArraySetSize(bank.cues, cues);
    for (uint32_t c = 0; c < cues; ++c) {
      // Each cue gets a state area of its own, kCueStateBytes apart, so a request for one cue does
      // not mark its neighbour.
      bank.cues[c] = new Cue();
      sound::InitCue(*bank.cues[c], header, program, sizeof(program), bank,
                     kFirstCueState + c * sound::kCueStateBytes);
    }
  }

  // Reads the block directly, not through the node, so it shows what was really stored.
  float Variable(uint32_t i) const {
    return sound::LoadBeFloat(bank.variableBlock + sound::kBankFixedBytes + 4 * i);
  }
  // True from the play call until a bank step consumes the request or a test clears the flag.
  bool Requested(uint32_t cue) const {
    return sound::CueState(*bank.cues[cue])[sound::kCuePlayRequestOffset] == 1;
  }

  // Declared before the bank, which is constructed with it. Members are destroyed in reverse
  // order, so the pool outlives the bank.
  sound::PagePool pool;
  SoundBank bank{pool};
};

// Works on the process-wide sound state. The bank belongs to the fixture and the state only points
// to it, so a test has to call UsePrimary() before primary calls can reach it.
class SoundSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SoundSystem() = SoundSystemState{};
    // A level of 12 maps to 1.0 and a level of 5 to 5/12.
    SoundSystem().tuning.ownerSlotScale = 1.0f / 12.0f;
    SoundSystem().tuning.compareEpsilon = 1e-4f;
    // Set by hand because no engine is started here, and the bank step runs cues only while audio
    // is enabled.
    SoundGlobals().audioEnabled = 1;
    HopperCount = 0;
  }
  void TearDown() override {
    // Drops the pointer to `primary_` before the fixture, and the bank with it, is destroyed.
    SoundSystem() = SoundSystemState{};
    InitSoundGlobals();
  }

  // Binds cue ids to cues and variable ids 0..9 to nodes 0..9 of the primary bank.
  void UsePrimary(std::initializer_list<std::pair<int32_t, int16_t>> cues) {
    SoundSystem().primaryBank = &primary_.bank;
    for (auto [id, cue] : cues) {
      SoundSystem().cueIds[static_cast<uint32_t>(id)] = cue;
    }
    // Ids and node indices are the same here, so Variable(3) reads what was sent to variable id 3.
    for (int16_t id = 0; id < 10; ++id) {
      SoundSystem().variableIds[static_cast<uint32_t>(id)] = id;
    }
  }

  TestBank primary_{4};
};

TEST_F(SoundSystemTest, ACuePlayedTwiceInAFrameRunsOnceInTheBankStep) {
  UsePrimary({{5, 1}});
  PlayPrimaryCue(5);
  // The request is a flag, not a counter, so the second call changes nothing.
  PlayPrimaryCue(5);
  EXPECT_TRUE(primary_.Requested(1));
  EXPECT_FALSE(primary_.Requested(0));
  UpdateSoundBanks();
  // The first step used up the request. If it had stayed set, this second step would bring the
  // count to 2.
  UpdateSoundBanks();
  EXPECT_EQ(primary_.Variable(0), 1.0f);
}

TEST_F(SoundSystemTest, UnboundAndOutOfRangeIdsNeverTouchTheBank) {
  UsePrimary({});
  // -1 marks an id with no node behind it.
  SoundSystem().variableIds[4] = -1;
  // A copy of the whole block, so a stray write to another variable or a cue's state is caught
  // too.
  const std::vector<uint8_t> before(primary_.bank.variableBlock,
                                    primary_.bank.variableBlock + primary_.bank.variableBlockSize);
  for (int32_t id : {-1, 0, 37, 63, 1000}) {
    PlayPrimaryCue(id);
  }
  for (int32_t id : {-1, 4, 18, 1 << 20}) {
    SetPrimaryCueParam(id, 9.0f);
  }
  // The bank holds cues 0 to 3, so this id is bound but its index still has to be range-checked.
  SoundSystem().cueIds[6] = 99;  // a cue index the bank does not hold
  PlayPrimaryCue(6);
  EXPECT_EQ(std::vector<uint8_t>(primary_.bank.variableBlock,
                                 primary_.bank.variableBlock + primary_.bank.variableBlockSize),
            before);
  // The secondary calls read the secondary bank, which does not exist here.
  PlaySecondaryCue(40);
  SetSecondaryCueParam(2, 9.0f);
  EXPECT_EQ(primary_.Variable(2), 0.0f);
  // The same id and value through the primary call do arrive, so the 0.0 above was not due to an
  // unbound id.
  SetPrimaryCueParam(2, 9.0f);
  EXPECT_EQ(primary_.Variable(2), 9.0f);
}

TEST_F(SoundSystemTest, GameMusicPlaysEachMusicCueOncePerChange) {
  UsePrimary({{kFrontEndMusicCue, 0}, {kInGameMusicCue, 1}});
  std::vector<std::pair<bool, bool>> requested;
  // The first 0 matches the starting state and requests nothing. Only the steps 0 to 1 and 1 to 0
  // request a cue, and the repeated 1s stay silent.
  for (uint8_t inGame : {0, 1, 1, 1, 0}) {
    SetGameMusic(inGame);
    requested.push_back({primary_.Requested(0), primary_.Requested(1)});
    sound::ResetCue(*primary_.bank.cues[0]);
    // No bank step runs here to use up the requests, so they are cleared by hand. Otherwise an old
    // request would be recorded again in the next round.
    for (Cue* cue : primary_.bank.cues) {
      sound::CueState(*cue)[sound::kCuePlayRequestOffset] = 0;
    }
  }
  EXPECT_EQ(requested,
            (std::vector<std::pair<bool, bool>>{
                {false, false}, {false, true}, {false, false}, {false, false}, {true, false}}));
}

TEST_F(SoundSystemTest, OwnerSlotsGoToTheStrongestClaimantsAndFeedVariablesThreeToSeven) {
  UsePrimary({});
  // Offset from 0x1000 so that key(0) is not 0, the value that means no owner.
  auto key = [](uintptr_t n) { return static_cast<OwnerKey>(0x1000 + n); };
  // Six claims for five slots. The first five fill the slots in order, then the 4 takes slot 1
  // from the 1, the weakest, giving 5, 4, 7, 3, 2.
  const int32_t values[] = {5, 1, 7, 3, 2, 4};
  for (uint32_t i = 0; i < 6; ++i) {
    ClaimSoundOwnerSlot(key(i), values[i]);
  }
  std::vector<int32_t> levels;
  for (const SoundOwnerSlot& slot : SoundSystem().ownerSlots) {
    levels.push_back(slot.level);
  }
  EXPECT_EQ(levels, (std::vector<int32_t>{5, 4, 7, 3, 2}));
  EXPECT_EQ(SoundSystem().ownerSlots[1].owner, key(5));
  // Sends each level times the scale, slot 0 to variable 3 and slot 4 to variable 7, and ends the
  // frame: an owner must claim again to be heard in the next one.
  UpdateSoundOwnerSlots();
  EXPECT_FLOAT_EQ(primary_.Variable(3), 5.0f / 12.0f);
  EXPECT_FLOAT_EQ(primary_.Variable(7), 2.0f / 12.0f);

  // Next frame the weakest claims first and keeps its slot though every other slot holds a
  // stronger owner; unclaimed slots send 0.0 at once, and levels are clamped to 0..1.
  ClaimSoundOwnerSlot(key(4), 2);
  EXPECT_EQ(SoundSystem().ownerSlots[4].owner, key(4));
  // 30 / 12 is 2.5, which is clamped to 1.0 in variable 3. The -6 below gives -0.5, clamped to 0.0
  // in variable 5.
  ClaimSoundOwnerSlot(key(0), 30);
  ClaimSoundOwnerSlot(key(2), -6);
  ClaimSoundOwnerSlot(0, 100);  // not an owner
  UpdateSoundOwnerSlots();
  EXPECT_EQ(primary_.Variable(3), 1.0f);
  EXPECT_EQ(primary_.Variable(4), 0.0f);
  EXPECT_EQ(primary_.Variable(5), 0.0f);
  EXPECT_EQ(primary_.Variable(6), 0.0f);
  EXPECT_FLOAT_EQ(primary_.Variable(7), 2.0f / 12.0f);
  // Its owner did not claim in this frame, so the slot is free again.
  EXPECT_EQ(SoundSystem().ownerSlots[1].owner, 0u);
  // A frame with no claims at all silences all five variables, including the two that were still
  // above 0.
  UpdateSoundOwnerSlots();
  for (uint32_t i = 3; i <= 7; ++i) {
    EXPECT_EQ(primary_.Variable(i), 0.0f) << i;
  }
  ClaimSoundOwnerSlot(key(1), 12);
  // Discards the claim before it is sent. Without the reset, level 12 would put 1.0 into variable
  // 3.
  ResetSoundOwnerSlots();
  UpdateSoundOwnerSlots();
  EXPECT_EQ(primary_.Variable(3), 0.0f);
}

TEST_F(SoundSystemTest, TheBankStepSendsTheHopperCountAndCountsVoicesOnlyWithAudio) {
  UsePrimary({{0, 0}});
  HopperCount = 3;
  // The hopper count is sent even with audio off, while the cue's request simply waits.
  SoundGlobals().audioEnabled = 0;
  PlayPrimaryCue(0);
  UpdateSoundBanks();
  EXPECT_EQ(primary_.Variable(2), 3.0f);
  EXPECT_EQ(primary_.Variable(0), 0.0f);  // no bank update without audio
  SoundGlobals().audioEnabled = 1;
  HopperCount = 4;
  // The request made while audio was off is still set, so the cue runs now and the count becomes
  // 1.
  UpdateSoundBanks();
  EXPECT_EQ(primary_.Variable(2), 4.0f);
  EXPECT_EQ(primary_.Variable(0), 1.0f);
}

// Low ids are looked up in the primary bank and high ones in the secondary, as cue ids 1 and 38
// and variable ids 0 and 10 show.
TEST_F(SoundSystemTest, NamesBindInTheirOwnBankAndANullPrimaryLeavesBothTables) {
  TestBank secondary(1);
  primary_.bank.cues[2]->name = new char[5]{"boom"};
  secondary.bank.cues[0]->name = new char[5]{"boom"};
  // Seven bytes hold the six letters and the closing zero, which the copy below includes.
  primary_.bank.nodes[6]->name = static_cast<char*>(sound::PoolAlloc(primary_.pool, 7));
  std::copy_n("thrust", 7, primary_.bank.nodes[6]->name);
  SoundSystemTuning& tuning = SoundSystem().tuning;
  // No cue or node has this name, so the remaining ids must resolve to -1.
  tuning.names.cues.fill("none");
  tuning.names.variables.fill("none");
  // Both ids use the same name, but it sits at cue 2 in the primary bank and cue 0 in the
  // secondary, so the index tells which bank was searched.
  tuning.names.cues[1] = tuning.names.cues[38] = "boom";
  tuning.names.variables[0] = tuning.names.variables[10] = "thrust";

  // 7 is neither a valid cue index here nor the -1 of a failed lookup, so an untouched entry can
  // be recognised.
  SoundSystem().cueIds.fill(7);
  ResolveCueNames();
  EXPECT_EQ(SoundSystem().cueIds[1], 7);  // no primary bank: nothing bound

  SoundSystem().primaryBank = &primary_.bank;
  SoundSystem().secondaryBank = &secondary.bank;
  ResolveCueNames();
  EXPECT_EQ(SoundSystem().cueIds[1], 2);
  EXPECT_EQ(SoundSystem().cueIds[38], 0);
  EXPECT_EQ(SoundSystem().cueIds[0], -1);
  EXPECT_EQ(SoundSystem().variableIds[0], 6);
  EXPECT_EQ(SoundSystem().variableIds[10], -1);  // the secondary bank has no such node
}

class BankVoicesTest : public testing::RecordingPlatformTest {};

// A group that raises the bank's depth when its voices are made, as routed groups do.
class StagedNode : public sound::SoundGroupNode {
 public:
  // Needs the node's bank pointer, which the test therefore sets before it creates the voices.
  void CreateVoices() override { sound::EnsureBankDepth(*bank, 3); }
};

// Stage 3 can only come from the node, so the bus voices have to be made after the nodes have
// raised the depth. Made earlier, they would get a lower stage.
TEST_F(BankVoicesTest, BusVoicesFollowTheNodesVoicesAtTheBanksDepthAndAreReleased) {
  sound::PagePool pool;
  SoundBank bank(pool);
  bank.busCount = 2;
  GrowArraySetSize(bank.nodes, 2);
  auto* node = static_cast<StagedNode*>(sound::CreatePoolNode<StagedNode>(pool));
  node->bank = &bank;
  bank.nodes[1] = node;
  sound::CreateBankVoices(bank);
  const std::vector<testing::AudioCall> made = platform().Calls("CreateSubmixVoice");
  // Stops the test on a wrong count, as the bank's two buses are indexed below.
  ASSERT_EQ(made.size(), 2u);
  for (const testing::AudioCall& call : made) {
    EXPECT_EQ(call.submix.channels, 6);
    EXPECT_EQ(call.submix.stage, 3);
    EXPECT_EQ(call.submix.effect_chain, nullptr);
  }
  ASSERT_NE(bank.buses, nullptr);
  EXPECT_NE(bank.buses[1].first->voice, nullptr);
  EXPECT_EQ(bank.buses[1].second, nullptr);
  sound::DestroySoundBank(bank);
  // One release for each bus voice, and the bus array is gone afterwards.
  EXPECT_EQ(platform().Calls("Release").size(), 2u);
  EXPECT_EQ(bank.buses, nullptr);

  SoundBank empty(pool);
  sound::CreateBankVoices(empty);  // a bank whose parse failed has no buses
  // The record was not cleared, so a count still at 2 means the empty bank made no voice. Its
  // depth also stays at the initial -1.
  EXPECT_EQ(platform().Calls("CreateSubmixVoice").size(), 2u);
  EXPECT_EQ(empty.depth, -1);
}

}  // namespace
}  // namespace starvane
