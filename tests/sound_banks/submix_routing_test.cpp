// Output routing, stage and count propagation, effect chains with their bindings, and the
// plain and panned submix kinds making their voices.
#include <gtest/gtest.h>

#include "console/audio/effect_descriptors.h"
#include "sound/banks/big_endian.h"
#include "sound/banks/effect_chain_builder.h"
#include "sound/banks/kinds/group_routing.h"
#include "sound/banks/kinds/panned_submix.h"
#include "sound/banks/kinds/plain_submix.h"
#include "sound/banks/node_sub_chunks.h"
#include "sound/banks/kinds/submix_tuning.h"
#include "sound/engine/sound_engine.h"
#include "sound/engine/speaker_panning.h"
#include "tests/sound_banks/voice_kind_fixture.h"

namespace console {
// Defined in the entry's own namespace so that argument-dependent lookup finds it from inside the
// vector comparisons and the test macros.
bool operator==(const ChannelMapEntry& a, const ChannelMapEntry& b) {
  return a.input_channel == b.input_channel && a.output_channel == b.output_channel &&
         a.level == b.level;
}
}  // namespace console

namespace starvane::sound::test {
namespace {

// An effect node of any type id, as the effect kinds answer the chain builder.
class FakeEffectNode : public SoundNode {
 public:
  // The chain builder picks an effect by type id and the binder writes through the returned
  // pointer, so these two overrides are enough to stand for any effect kind.
  int32_t GetTypeId() const override { return typeId; }
  EffectBinding* GetEffectBinding() override { return &binding; }
  int32_t typeId = 0;
  EffectBinding binding;
};

// A destination offering `voices` voices.
class MultiVoiceGroup : public SoundGroupNode {
 public:
  // Destinations are asked for their voices through these two calls, so a test sets `voices` to 1
  // or 2 to offer one or both holders. The addresses only serve to tell the voices apart.
  uint32_t GetOutputVoiceCount() override { return voices; }
  SubmixVoiceHolder* GetOutputVoice(uint32_t j) override { return &holders[j]; }
  uint32_t voices = 1;
  SubmixVoiceHolder holders[2] = {{reinterpret_cast<console::AudioVoice*>(0xA0), 6},
                                  {reinterpret_cast<console::AudioVoice*>(0xB0), 6}};
};

// Copies the entries out of the map so that two maps are compared by content, not by address.
std::vector<console::ChannelMapEntry> Entries(const console::ChannelMap* map) {
  return {map->entries, map->entries + map->entry_count};
}

// The map expected without a selector: each of the six channels to the same output channel at full
// level.
std::vector<console::ChannelMapEntry> Identity() {
  std::vector<console::ChannelMapEntry> map;
  for (uint8_t c = 0; c < 6; ++c) {
    map.push_back({c, c, 1.0f});
  }
  return map;
}

class SubmixRoutingTest : public VoiceKindTest {
 protected:
  FakeEffectNode& Effect(uint32_t index, int32_t type_id) {
    FakeEffectNode& node = Place<FakeEffectNode>(index);
    node.typeId = type_id;
    return node;
  }
  // The list holds node indices, and the order in which they are added becomes the order of the
  // effect chain.
  void AddEffect(SoundGroupNode& group, int16_t node) { GrowArrayPush16(group.effects, &node); }
};

// Covers a group without children, one child with a selector, and then a mixed list of usable and
// unusable children.
TEST_F(SubmixRoutingTest, RoutingBuildsOneMapPerChildAndOneEntryPerDestinationVoice) {
  SoundGroupNode& source = Place<SoundGroupNode>(0);
  MultiVoiceGroup& a = Place<MultiVoiceGroup>(1);
  MultiVoiceGroup& b = Place<MultiVoiceGroup>(2);
  Constant(3, 1.0f);

  BuildGroupOutputRouting(source);
  EXPECT_EQ(source.output.entry_count, 0) << "no children";

  // The selector picks input channel 2 and sends it to output channel 0, so the map has a single
  // entry instead of six.
  Link(0, 1, 2);  // selector 2 into one voice
  BuildGroupOutputRouting(source);
  ASSERT_EQ(source.output.entry_count, 1);
  EXPECT_EQ(source.output.entries[0].destination, a.holders[0].voice);
  EXPECT_EQ(Entries(source.output.entries[0].channel_map),
            (std::vector<console::ChannelMapEntry>{{2, 0, 1.0f}}));

  // All channels into a child of two voices, which share its map; a second child of its own
  // map; a null entry, a constant and an empty slot are passed over.
  ResetBank();
  Place<SoundGroupNode>(0);
  MultiVoiceGroup& two = Place<MultiVoiceGroup>(1);
  two.voices = 2;
  Place<MultiVoiceGroup>(2);
  Constant(3, 1.0f);
  SoundGroupNode& from = Group(0);
  Link(0, 1);
  // Growing the list without filling the new place makes the null entry.
  GrowArraySetSize(from.children, from.children.count + 1);
  Link(0, 3);
  Link(0, 9);
  Link(0, 2);
  BuildGroupOutputRouting(from);
  // Child 1 gives two entries for its two voices and child 2 gives one. The three unusable
  // children between them add none and leave no gaps.
  ASSERT_EQ(from.output.entry_count, 3);
  EXPECT_EQ(from.output.entries[0].destination, two.holders[0].voice);
  EXPECT_EQ(from.output.entries[1].destination, two.holders[1].voice);
  // These two lines compare addresses: voices of one child use the same map object, while another
  // child gets a separate one even though its contents are equal.
  EXPECT_EQ(from.output.entries[0].channel_map, from.output.entries[1].channel_map);
  EXPECT_NE(from.output.entries[2].channel_map, from.output.entries[0].channel_map);
  EXPECT_EQ(Entries(from.output.entries[0].channel_map), Identity());
  EXPECT_EQ(Entries(from.output.entries[2].channel_map), Identity());
  (void)b;
}

// Uses a chain of three, plain to plain to panned, to follow stages, activity counts and channel
// counts from top to end.
TEST_F(SubmixRoutingTest, StagesRiseAlongChildrenAndThePannedKindRaisesTheBank) {
  PlainSubmixNode& top = Place<PlainSubmixNode>(0);
  PlainSubmixNode& below = Place<PlainSubmixNode>(1);
  PannedSubmixNode& end = Place<PannedSubmixNode>(2);
  Link(0, 1);
  Link(1, 2);
  top.RaiseStage(-1);
  EXPECT_EQ(top.mixStage, -1) << "-1 places nothing";
  // Gives 3, 4 and 5 along the chain, and the panned end at stage 5 lifts the bank's depth to 6.
  top.RaiseStage(3);
  EXPECT_EQ(below.mixStage, 4);
  EXPECT_EQ(end.mixStage, 5);
  EXPECT_EQ(bank_.depth, 6) << "the bank's stage count passes the end point";
  below.mixStage = 5;
  top.mixStage = 5;
  top.RaiseStage(3);
  EXPECT_EQ(below.mixStage, 5) << "3 on 5 reaches no child";

  // Counts: the plain kind passes Activate on, the panned kind counts.
  top.Activate();
  top.Activate();
  top.Deactivate();
  // Two activations and one deactivation at the top must leave a count of 1 on all three nodes.
  EXPECT_EQ(top.activeCount, 1u);
  EXPECT_EQ(below.activeCount, 1u);
  EXPECT_EQ(end.activeCount, 1u);
  // Channel counts: handed down by the plain kind; the panned kind keeps six.
  top.SetChannelCount(1);
  EXPECT_EQ(below.channelCount, 1u);
  EXPECT_EQ(end.GetChannelCount(), 6u);
}

// Follows one group through several chain modes, then checks that the positions in the chain and
// in the bindings agree.
TEST_F(SubmixRoutingTest, ChainModesAndBindings) {
  SoundGroupNode& group = Place<SoundGroupNode>(0);
  auto descriptor = [](uint32_t n) { return console::TitleEffectDescriptor(n); };
  auto chain = [](const OwnedEffectChain& owned) {
    return std::vector<const console::EffectDescriptor*>(
        owned.chain.descriptors, owned.chain.descriptors + owned.chain.count);
  };

  BuildEffectChain(group, 0);
  EXPECT_EQ(group.mainChain.chain.count, 0) << "mode 0, no list";

  FakeEffectNode& low = Effect(1, 33);
  FakeEffectNode& block = Effect(2, 29);
  AddEffect(group, 1);
  AddEffect(group, 2);
  // Mode 6 takes the listed effects first, 5 for type 33 and 2 for type 29, then adds the fixed
  // three: 5, 3 and 8.
  BuildEffectChain(group, 6);
  EXPECT_EQ(chain(group.mainChain), (std::vector{descriptor(5), descriptor(2), descriptor(5),
                                                 descriptor(3), descriptor(8)}));
  // Mode 4 writes the second chain with its fixed pair alone. The listed effects do not appear in
  // it, and the five entries made by mode 6 stay where they are.
  BuildEffectChain(group, 4);
  EXPECT_EQ(chain(group.secondChain), (std::vector{descriptor(3), descriptor(8)}));
  EXPECT_EQ(group.mainChain.chain.count, 5) << "mode 4 leaves the main chain";
  BuildEffectChain(group, 9);
  EXPECT_EQ(chain(group.mainChain), (std::vector{descriptor(5), descriptor(2)})) << "as mode 0";

  // A list entry of no effect kind keeps its position empty; later effects keep theirs.
  Constant(3, 1.0f);
  FakeEffectNode& meter = Effect(4, 44);
  // Empties the list but leaves the nodes in the bank, so `low` can later show that binding
  // follows the list and not the bank.
  GrowArraySetSize(group.effects, 0);
  AddEffect(group, 3);
  AddEffect(group, 4);
  // The constant at the head of the list becomes a null descriptor. Leaving it out would move the
  // meter to position 0, while its binding says 1.
  BuildEffectChain(group, 0);
  EXPECT_EQ(chain(group.mainChain),
            (std::vector<const console::EffectDescriptor*>{nullptr, descriptor(9)}));
  SubmixVoiceHolder holder;
  BindEffectNodes(group, &holder);
  EXPECT_EQ(meter.binding.target, &holder);
  EXPECT_EQ(meter.binding.position, 1u);
  EXPECT_EQ(low.binding.target, nullptr) << "not on the list any more";
  (void)block;
}

// Contrasts a node left at stage -1 with a linked pair that was placed before its voices were
// made.
TEST_F(SubmixRoutingTest, APlainSubmixMakesItsVoiceOnlyOnceItHasAStage) {
  PlainSubmixNode& unplaced = Place<PlainSubmixNode>(0);
  FakeEffectNode& effect = Effect(1, 31);
  AddEffect(unplaced, 1);
  unplaced.CreateVoices();
  unplaced.SetupOutputs();
  EXPECT_EQ(unplaced.holder, nullptr);
  EXPECT_EQ(effect.binding.target, nullptr) << "effect nodes stay unbound";
  EXPECT_TRUE(audio().submixes.empty());

  PlainSubmixNode& mixer = Place<PlainSubmixNode>(2);
  PlainSubmixNode& out = Place<PlainSubmixNode>(3);
  AddEffect(mixer, 1);
  Link(2, 3);
  // Channel count and stage go in before CreateVoices, because the voice is made from both.
  // Raising the mixer to stage 0 also places its child at stage 1.
  mixer.SetChannelCount(1);
  mixer.RaiseStage(0);
  // The child is created first, so submix 0 in the checks below is `out` and submix 1 is `mixer`.
  out.CreateVoices();
  mixer.CreateVoices();
  ASSERT_EQ(audio().submixes.size(), 2u);
  EXPECT_EQ(audio().submixes[1].channels, 1) << "made mono";
  EXPECT_EQ(audio().submixes[1].stage, 0);
  EXPECT_EQ(audio().submixes[0].stage, 1);
  EXPECT_EQ(audio().submixes[1].effect_chain->count, 1);
  EXPECT_EQ(effect.binding.target, mixer.holder.get());
  // Outputs are set up after both voices exist, because the mapping names the child's voice as its
  // destination. `out` has no children and so adds no mapping.
  mixer.SetupOutputs();
  out.SetupOutputs();
  ASSERT_EQ(audio().mappings.size(), 1u) << "the end point keeps its own output";
  EXPECT_EQ(audio().mappings[0].voice, mixer.holder->voice);
  EXPECT_EQ(audio().mappings[0].destinations,
            (std::vector<console::AudioVoice*>{out.holder->voice}));
  // Clearing the bank destroys the nodes, and both voices must be released with them.
  ResetBank();
  EXPECT_EQ(audio().releases, 2u);
}

TEST_F(SubmixRoutingTest, PannedItemsTakeTheGainsAboveTheThresholdAtMostSixEntries) {
  SoundEngineTuning engine;
  engine.frontLevel = 0.7f;
  SetSoundEngineTuning(engine);
  SubmixTuning tuning = GetSubmixTuning();
  tuning.pannedLevel = 0.9f;
  tuning.pannedLastLevel = 0.6f;
  SetSubmixTuning(tuning);
  PannedSubmixNode& node = Place<PannedSubmixNode>(0);
  const Bytes record = WavePlayerRecord(8, {{4, Be16(7)}});
  // Loads the 16-bit value 7 from the record and writes three big-endian floats into the slots
  // from 700 on: the panned level at 712, 0.0 at 716 and the last level at 720.
  InitPannedSubmixNode(node, record.data(), bank_, 700);
  EXPECT_EQ(node.dataValue, 7);
  EXPECT_EQ(LoadBeFloat(Slot(700 + 12)), 0.9f);
  EXPECT_EQ(LoadBeFloat(Slot(700 + 16)), 0.0f);
  EXPECT_EQ(LoadBeFloat(Slot(700 + 20)), 0.6f);
  for (uint32_t channel : {0, 1, 2, 3}) {  // four items, two speakers each
    GrowArraySetSize(node.panItems, node.panItems.count + 1);
    node.panItems[node.panItems.count - 1] = new PanItem{channel, 0.5f, 0.5f};
  }
  const std::vector<console::ChannelMapEntry> all = PanChannelMap(node.panItems);
  ASSERT_EQ(all.size(), 8u);
  // An item's gain is multiplied by the front level: 0.5 times 0.7 gives 0.35. Each item makes two
  // neighbouring entries, one for output 0 and one for output 1.
  EXPECT_EQ(all[0], (console::ChannelMapEntry{0, 0, 0.35f}));
  EXPECT_EQ(all[1], (console::ChannelMapEntry{0, 1, 0.35f}));
  EXPECT_EQ(all[7], (console::ChannelMapEntry{3, 1, 0.35f}));

  node.CreateVoices();  // stage -1: made at stage 0 all the same
  ASSERT_EQ(audio().submixes.size(), 1u);
  EXPECT_EQ(audio().submixes[0].stage, 0);
  EXPECT_EQ(audio().submixes[0].channels, 6);
  ASSERT_EQ(audio().mappings.size(), 1u);
  EXPECT_EQ(audio().mappings[0].destinations, (std::vector<console::AudioVoice*>{nullptr}));
  // The full map has eight entries, but the voice receives the first six, which cover channels 0
  // to 2. Both entries of channel 3 are cut.
  EXPECT_EQ(audio().mappings[0].maps[0],
            (std::vector<console::ChannelMapEntry>(all.begin(), all.begin() + 6)));

  // A gain at the threshold gives no entry.
  tuning.gainThreshold = 0.7f;
  // The tuning in force at the time of the call counts: the same items that gave eight entries
  // before now give none.
  SetSubmixTuning(tuning);
  EXPECT_TRUE(PanChannelMap(node.panItems).empty());
}

}  // namespace
}  // namespace starvane::sound::test
