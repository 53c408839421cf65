// The positional submix kind: its loader, one mono voice per bus with the 3-D chain, the
// stage it asks of its bank, its routing into the buses, its use count and its clean-up.
#include <gtest/gtest.h>

#include "console/audio/effect_descriptors.h"
#include "sound/banks/big_endian.h"
#include "sound/banks/kinds/positional_submix.h"
#include "sound/engine/sound_3d_voices.h"
#include "tests/sound_banks/voice_kind_fixture.h"

namespace starvane::sound::test {
namespace {

class EffectProbe : public SoundNode {
 public:
  int32_t GetTypeId() const override { return 33; }
  EffectBinding* GetEffectBinding() override { return &binding; }
  EffectBinding binding;
};

class PositionalSubmixTest : public VoiceKindTest {
 protected:
  // A positional node at slot 0 with its variables at offset 400, loaded from a record
  // whose input i names node 10 + i.
  PositionalSubmixNode& Load() {
    Bytes record(4 + 2 * kSound3DInputCount, 0);
    for (uint32_t i = 0; i < kSound3DInputCount; ++i) {
      StoreBe16(record.data() + 4 + 2 * i, static_cast<uint16_t>(10 + i));
    }
    std::fill(Slot(400), Slot(400 + Sound3DSlot::kBytes), uint8_t{0xAB});
    PositionalSubmixNode& node = Place<PositionalSubmixNode>(0);
    InitPositionalSubmixNode(node, record.data(), bank_, 400);
    return node;
  }
};

TEST_F(PositionalSubmixTest, TheLoaderSwapsInputsOneAndTwoAndWritesTheStartVariables) {
  PositionalSubmixNode& node = Load();
  EXPECT_EQ(node.inputs[kDistanceOffset], 10);
  EXPECT_EQ(node.inputs[kLevelScale], 12) << "input 1 from offset 8";
  EXPECT_EQ(node.inputs[kEffectLevelScale], 11) << "input 2 from offset 6";
  EXPECT_EQ(node.inputs[kConeOuterEffectLevel], 31);
  const uint8_t* slot = Slot(400);
  for (uint32_t at : {Sound3DSlot::kSourcePosition, Sound3DSlot::kSourceDirection}) {
    EXPECT_EQ(LoadBeFloat(slot + at), 0.0f);
    EXPECT_EQ(LoadBeFloat(slot + at + 8), 1.0f);
  }
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(LoadBeFloat(slot + Sound3DSlot::kWorldDirections + 12 * i + 8), 1.0f);
    EXPECT_EQ(LoadBe32(slot + Sound3DSlot::kWorldDirections + 12 * i), 0xABABABABu)
        << "the first two floats of each direction are left alone";
    EXPECT_EQ(LoadBeFloat(slot + Sound3DSlot::kDistances + 4 * i), 0.0f);
    EXPECT_EQ(LoadBeFloat(slot + Sound3DSlot::kAmplitudes + 24 * i + 20), 0.0f);
  }
  EXPECT_EQ(LoadBe32(slot + Sound3DSlot::kLastWord), 0u);
  EXPECT_EQ(LoadBe32(slot + Sound3DSlot::kAzimuths), 0xABABABABu);
  EXPECT_EQ(node.GetValue(), 0.0f);
  EXPECT_TRUE(node.voices.empty());
}

TEST_F(PositionalSubmixTest, ThreeBusesGiveThreeMonoVoicesOnOneChainAndTheLastKeepsTheEffects) {
  PositionalSubmixNode& node = Load();
  EffectProbe& effect = Place<EffectProbe>(1);
  const int16_t index = 1;
  GrowArrayPush16(node.effects, &index);
  bank_.busCount = 3;
  node.RaiseStage(2);
  node.CreateVoices();

  ASSERT_EQ(node.voices.size(), 3u);
  ASSERT_EQ(audio().submixes.size(), 3u);
  for (const console::SubmixVoiceDescription& made : audio().submixes) {
    EXPECT_EQ(made.channels, 1);
    EXPECT_EQ(made.stage, 2);
    ASSERT_EQ(made.effect_chain, &node.mainChain.chain);
  }
  const console::EffectChain& chain = node.mainChain.chain;
  ASSERT_EQ(chain.count, 3);
  EXPECT_EQ(chain.descriptors[0], console::TitleEffectDescriptor(5)) << "the listed effect";
  EXPECT_EQ(chain.descriptors[1], console::TitleEffectDescriptor(5)) << "distance low-pass";
  EXPECT_EQ(chain.descriptors[2], console::TitleEffectDescriptor(3)) << "cone low-pass";
  EXPECT_EQ(effect.binding.target, node.voices[2].get());
  EXPECT_EQ(effect.binding.position, 0u);
  EXPECT_EQ(node.GetOutputVoiceCount(), 1u);
  EXPECT_EQ(node.GetOutputVoice(0), node.voices[0].get());
  EXPECT_EQ(node.GetOutputVoice(3), nullptr);

  ResetBank();
  EXPECT_EQ(audio().releases, 3u) << "every voice released with the node";
}

TEST_F(PositionalSubmixTest, StagesNoStageAndABankOfMoreBusesThanTheSlotHolds) {
  struct Case {
    const char* what;
    int32_t stage;  // -1: never raised
    uint32_t buses;
    size_t voices;
    uint8_t madeAt;
  };
  const Case cases[] = {
      {"no stage: no voices", -1, 1, 0, 0},
      {"a negative stage is made at 0", -2, 1, 1, 0},
      {"at most four voices", 4, 6, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetBank();
    audio().submixes.clear();
    PositionalSubmixNode& node = Load();
    bank_.busCount = c.buses;
    node.mixStage = c.stage;
    node.CreateVoices();
    EXPECT_EQ(node.voices.size(), c.voices);
    for (const console::SubmixVoiceDescription& made : audio().submixes) {
      EXPECT_EQ(made.stage, c.madeAt);
    }
  }
}

TEST_F(PositionalSubmixTest, RaisingTheStageAsksTheBankForTwoMoreOnce) {
  PositionalSubmixNode& node = Load();
  node.RaiseStage(3);
  EXPECT_EQ(node.mixStage, 3);
  EXPECT_EQ(bank_.depth, 5);
  bank_.depth = -1;  // so a second request would show
  node.RaiseStage(2);
  node.RaiseStage(3);
  EXPECT_EQ(node.mixStage, 3);
  EXPECT_EQ(bank_.depth, -1);
}

TEST_F(PositionalSubmixTest, EachVoiceRoutesIntoItsBusSilentThenWithDefaultLevels) {
  PositionalSubmixNode& node = Load();
  bank_.busCount = 2;
  node.RaiseStage(0);
  CreateBankVoices(bank_);
  audio().mappings.clear();
  node.SetupOutputs();
  ASSERT_EQ(audio().mappings.size(), 4u);
  for (uint32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const MappingCall& into_bus = audio().mappings[2 * i];
    const MappingCall& levels = audio().mappings[2 * i + 1];
    EXPECT_EQ(into_bus.voice, node.voices[i]->voice);
    ASSERT_EQ(into_bus.destinations.size(), 1u);
    EXPECT_EQ(into_bus.destinations[0], bank_.buses[i].first->voice);
    EXPECT_EQ(levels.destinations[0], nullptr) << "the destination just set";
    ASSERT_EQ(into_bus.maps[0].size(), 6u);
    ASSERT_EQ(levels.maps[0].size(), 6u);
    for (uint8_t c = 0; c < 6; ++c) {
      EXPECT_EQ(into_bus.maps[0][c].input_channel, 0);
      EXPECT_EQ(into_bus.maps[0][c].output_channel, c);
      EXPECT_EQ(into_bus.maps[0][c].level, 0.0f);
      EXPECT_EQ(levels.maps[0][c].output_channel, c);
      EXPECT_EQ(levels.maps[0][c].level, 1.0f);
    }
  }
}

TEST_F(PositionalSubmixTest, UsesCountOnTheBankAndTheNodeAlone) {
  PositionalSubmixNode& node = Load();
  EXPECT_EQ(node.Activate(), 1u);
  EXPECT_EQ(node.Activate(), 2u);
  EXPECT_EQ(bank_.use3DCount, 2u);
  EXPECT_EQ(node.Deactivate(), 1u);
  EXPECT_EQ(bank_.use3DCount, 1u);
}

}  // namespace
}  // namespace starvane::sound::test
