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

// Offers a binding and nothing more, so a test can read back the voice and chain position that
// CreateVoices writes into a listed effect.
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
    // Four leading bytes, then one big-endian 16-bit node index per input: input 1 sits at offset
    // 6 and holds 11, input 2 at offset 8 and holds 12.
    Bytes record(4 + 2 * kSound3DInputCount, 0);
    for (uint32_t i = 0; i < kSound3DInputCount; ++i) {
      StoreBe16(record.data() + 4 + 2 * i, static_cast<uint16_t>(10 + i));
    }
    // The fill makes an untouched variable readable as 0xABABABAB, so the tests can tell a word
    // the loader skipped from one it set to zero. It must come before the init call.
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
  // Position and direction are three floats each; the first must be 0 and the third, 8 bytes on,
  // must be 1.
  for (uint32_t at : {Sound3DSlot::kSourcePosition, Sound3DSlot::kSourceDirection}) {
    EXPECT_EQ(LoadBeFloat(slot + at), 0.0f);
    EXPECT_EQ(LoadBeFloat(slot + at + 8), 1.0f);
  }
  // Each array has four entries: directions 12 bytes apart, distances 4, and amplitudes 24, which
  // is six floats with the last at offset 20.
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
  // The effect list stores node indices, so 1 names the probe placed in slot 1.
  const int16_t index = 1;
  GrowArrayPush16(node.effects, &index);
  bank_.busCount = 3;
  // The stage has to be raised before the voices are made: a node still at stage -1 makes none.
  node.RaiseStage(2);
  node.CreateVoices();

  ASSERT_EQ(node.voices.size(), 3u);
  ASSERT_EQ(audio().submixes.size(), 3u);
  for (const console::SubmixVoiceDescription& made : audio().submixes) {
    EXPECT_EQ(made.channels, 1);
    EXPECT_EQ(made.stage, 2);
    // The voices share the node's one chain by address, so the chain must stay in place as long as
    // the node's descriptions refer to it.
    ASSERT_EQ(made.effect_chain, &node.mainChain.chain);
  }
  const console::EffectChain& chain = node.mainChain.chain;
  ASSERT_EQ(chain.count, 3);
  EXPECT_EQ(chain.descriptors[0], console::TitleEffectDescriptor(5)) << "the listed effect";
  EXPECT_EQ(chain.descriptors[1], console::TitleEffectDescriptor(5)) << "distance low-pass";
  EXPECT_EQ(chain.descriptors[2], console::TitleEffectDescriptor(3)) << "cone low-pass";
  // The three voices share one binding, and each one made overwrites its target, which leaves
  // voice 2. The position is 0 because listed effects go ahead of the 3-D ones.
  EXPECT_EQ(effect.binding.target, node.voices[2].get());
  EXPECT_EQ(effect.binding.position, 0u);
  // The count is 1 although three voices exist, while GetOutputVoice takes a bus index: 0 gives
  // the first voice, and 3, one past the last, gives null.
  EXPECT_EQ(node.GetOutputVoiceCount(), 1u);
  EXPECT_EQ(node.GetOutputVoice(0), node.voices[0].get());
  EXPECT_EQ(node.GetOutputVoice(3), nullptr);

  ResetBank();
  EXPECT_EQ(audio().releases, 3u) << "every voice released with the node";
}

// Only -1 means that no stage was asked for; another negative stage still makes voices, at stage
// 0. Six buses give four voices, as many as the slot has distance entries.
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
    // The recorded descriptions are emptied for each case, so the stage check below sees only the
    // voices this case made.
    audio().submixes.clear();
    PositionalSubmixNode& node = Load();
    bank_.busCount = c.buses;
    // Set directly and not through RaiseStage, so that negative stages reach CreateVoices.
    node.mixStage = c.stage;
    node.CreateVoices();
    EXPECT_EQ(node.voices.size(), c.voices);
    for (const console::SubmixVoiceDescription& made : audio().submixes) {
      EXPECT_EQ(made.stage, c.madeAt);
    }
  }
}

// A stage of 3 asks the bank for depth 3 + 2 = 5. A lower or equal stage changes neither the node
// nor the bank, which the planted depth of -1 would reveal.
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
  // Makes the bus voices as well as the node's own, since SetupOutputs needs both ends. The
  // mappings recorded on the way are dropped, so the counts below belong to SetupOutputs alone.
  CreateBankVoices(bank_);
  audio().mappings.clear();
  node.SetupOutputs();
  // Two calls for each of the two buses, in pairs: calls 0 and 1 belong to bus 0, calls 2 and 3 to
  // bus 1.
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
    // The voice has one channel, so its input 0 is mapped to each of the six bus channels, first
    // at 0.0 and then at 1.0.
    for (uint8_t c = 0; c < 6; ++c) {
      EXPECT_EQ(into_bus.maps[0][c].input_channel, 0);
      EXPECT_EQ(into_bus.maps[0][c].output_channel, c);
      EXPECT_EQ(into_bus.maps[0][c].level, 0.0f);
      EXPECT_EQ(levels.maps[0][c].output_channel, c);
      EXPECT_EQ(levels.maps[0][c].level, 1.0f);
    }
  }
}

// Turns effect numbers into the descriptor pointers a chain holds, so whole chains can be
// compared, order included.
std::vector<const console::EffectDescriptor*> Descriptors(std::initializer_list<uint32_t> numbers) {
  std::vector<const console::EffectDescriptor*> list;
  for (uint32_t n : numbers) {
    list.push_back(console::TitleEffectDescriptor(n));
  }
  return list;
}

// Flag 0x10 moves effect 3 from the main chain to a second voice's chain. Flag 0x08 then adds 13
// to the main chain, and 0x02 adds 8 behind effect 3, wherever that is. So 0x1A, all three
// together, gives 5, 13 and then 3, 8.
TEST_F(PositionalSubmixTest, TheBankFlagsChooseTheChainsAndTheSecondVoices) {
  struct Case {
    uint32_t flags;
    int32_t stage;
    std::vector<const console::EffectDescriptor*> main;
    std::vector<const console::EffectDescriptor*> second;  // empty: no second voices
    uint8_t firstAt;
    uint8_t secondAt;
  };
  // A second voice runs one stage after the first, 5 after 4. From stage -2 both end at 0, as -2
  // and -2 + 1 = -1 are both below it.
  const Case cases[] = {
      {0x02, 4, Descriptors({5, 3, 8}), {}, 4, 0},
      {0x10, 4, Descriptors({5}), Descriptors({3}), 4, 5},
      {0x18, 4, Descriptors({5, 13}), Descriptors({3}), 4, 5},
      {0x12, 4, Descriptors({5}), Descriptors({3, 8}), 4, 5},
      {0x1A, 4, Descriptors({5, 13}), Descriptors({3, 8}), 4, 5},
      {0x10, -2, Descriptors({5}), Descriptors({3}), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "flags " << c.flags << " stage " << c.stage);
    ResetBank();
    audio().submixes.clear();
    PositionalSubmixNode& node = Load();
    bank_.flags = c.flags;
    bank_.busCount = 2;
    node.mixStage = c.stage;
    node.CreateVoices();
    const console::EffectChain& main = node.mainChain.chain;
    EXPECT_EQ(std::vector(main.descriptors, main.descriptors + main.count), c.main);
    // There is an entry per bus even without the two-voice flag; those entries are then null, so a
    // reader must test them before use.
    ASSERT_EQ(node.secondVoices.size(), 2u);
    // With two voices the descriptions alternate by bus: bus 1 has its first voice at 2 * 1 = 2
    // and its second at 3. With one voice, bus 1 is simply at 1.
    const size_t per_bus = c.second.empty() ? 1 : 2;
    ASSERT_EQ(audio().submixes.size(), 2 * per_bus);
    for (uint32_t i = 0; i < 2; ++i) {
      EXPECT_EQ(audio().submixes[per_bus * i].stage, c.firstAt);
      EXPECT_EQ(node.secondVoices[i] == nullptr, c.second.empty());
      if (!c.second.empty()) {
        const console::SubmixVoiceDescription& second = audio().submixes[per_bus * i + 1];
        EXPECT_EQ(second.stage, c.secondAt);
        EXPECT_EQ(second.channels, 1);
        EXPECT_EQ(second.effect_chain, &node.secondChain.chain);
        EXPECT_EQ(std::vector(second.effect_chain->descriptors,
                              second.effect_chain->descriptors + second.effect_chain->count),
                  c.second);
      }
    }
  }
  // The resets between cases have released voices too, so the count restarts here and covers only
  // the last case: two buses of two voices.
  audio().releases = 0;
  ResetBank();
  EXPECT_EQ(audio().releases, 4u) << "both voices of both buses released with the node";
}

// With two voices: the first into the second, the second into the bus, each silent and then
// given default levels; a second link that the master bank holds sends the first voice to
// the second and to the bus's second holder, which no bank makes (a null destination), both
// at 0.0; one it does not hold changes nothing.
TEST_F(PositionalSubmixTest, TwoVoicesRouteThroughTheSecondAndTheLinkSendsToo) {
  struct Case {
    const char* link;
    bool linked;
  };
  for (const Case& c : {Case{nullptr, false}, Case{"nothing", false}, Case{"place", true}}) {
    SCOPED_TRACE(c.link == nullptr ? "no link" : c.link);
    ResetBank();
    PositionalSubmixNode& node = Load();
    // The link is looked up by node name, so "place" finds this node itself and "nothing" finds
    // none.
    node.name = const_cast<char*>("place");  // the fixture's bank is the master bank
    bank_.flags = kBankTwoVoicesFlag;
    bank_.secondLinkName = const_cast<char*>(c.link);
    bank_.busCount = 1;
    node.RaiseStage(0);
    CreateBankVoices(bank_);
    audio().mappings.clear();
    node.SetupOutputs();
    // Both names point at string literals that the bank and node do not own, so they are taken
    // back before the next reset.
    bank_.secondLinkName = nullptr;
    node.name = nullptr;
    console::AudioVoice* first = node.voices[0]->voice;
    console::AudioVoice* second = node.secondVoices[0]->voice;
    console::AudioVoice* bus = bank_.buses[0].first->voice;
    const std::vector<MappingCall>& calls = audio().mappings;
    // Linked, the first voice takes one call with two destinations and the second voice two calls,
    // 3 in all; otherwise each voice takes two calls, 4 in all.
    ASSERT_EQ(calls.size(), c.linked ? 3u : 4u);
    size_t k = 0;
    EXPECT_EQ(calls[k].voice, first);
    if (c.linked) {
      EXPECT_EQ(calls[k].destinations, (std::vector<console::AudioVoice*>{second, nullptr}));
      // One entry leads into the one-channel second voice and six into the bus. No default levels
      // follow for the first voice here, so both outputs stay at 0.0 after the set-up.
      ASSERT_EQ(calls[k].maps[0].size(), 1u);
      EXPECT_EQ(calls[k].maps[0][0].level, 0.0f);
      ASSERT_EQ(calls[k].maps[1].size(), 6u);
      EXPECT_EQ(calls[k].maps[1][5].level, 0.0f);
      ++k;
    } else {
      EXPECT_EQ(calls[k].destinations, std::vector<console::AudioVoice*>{second});
      EXPECT_EQ(calls[k + 1].voice, first);
      EXPECT_EQ(calls[k + 1].destinations, std::vector<console::AudioVoice*>{nullptr});
      EXPECT_EQ(calls[k + 1].maps[0][0].level, 1.0f) << "default levels";
      // Skips the first voice's mapping and level calls, so that k stands at the second voice's
      // first call in either case.
      k += 2;
    }
    EXPECT_EQ(calls[k].voice, second);
    EXPECT_EQ(calls[k].destinations, std::vector<console::AudioVoice*>{bus});
    EXPECT_EQ(calls[k].maps[0][3].level, 0.0f);
    EXPECT_EQ(calls[k + 1].voice, second);
    EXPECT_EQ(calls[k + 1].destinations, std::vector<console::AudioVoice*>{nullptr});
    EXPECT_EQ(calls[k + 1].maps[0][3].level, 1.0f) << "default levels after the mapping";
  }
}

// Each call returns the node's own count after the change, and the bank's 3-D count moves with it:
// 1, 2, then back to 1.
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
