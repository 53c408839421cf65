// The readback kinds: parameter reads on demand, the peak meter's reset, the block kinds.
#include <gtest/gtest.h>

#include "sound/banks/kinds/readback_nodes.h"
#include "tests/sound_banks/effect_kind_fixture.h"

namespace starvane::sound::test {
namespace {

using ReadbackKinds = EffectKindTest;

// Runs the same steps for kinds 44 and 45, which differ here only in the effect parameter they ask
// for: 0 for 44 and 1 for 45.
TEST_F(ReadbackKinds, ParameterReadersAskTheirEffectOnlyWhileBound) {
  struct Case {
    int32_t type_id;
    uint32_t parameter;
  };
  for (const Case c : {Case{44, 0}, Case{45, 1}}) {
    SCOPED_TRACE(c.type_id);
    // Both passes share the fixture's list, so it is emptied to let the count of two below cover
    // one kind.
    reads.clear();
    SoundNode& node = LoadKind(c.type_id, {});
    readAnswer = 0.75f;
    // An answer of 0.75 is already waiting, so 0.0 with no recorded read shows that an unbound
    // node does not ask.
    EXPECT_EQ(node.GetValue(), 0.0f);
    EXPECT_TRUE(reads.empty());
    *node.GetEffectBinding() = {&holder, 0x203};
    EXPECT_EQ(node.GetValue(), 0.75f);
    readAnswer = 0.5f;
    EXPECT_EQ(node.GetValue(), 0.5f);  // nothing is cached
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].voice, holder.voice);
    // The binding above gives position 0x203, which is 515. The call carries 3, so the upper bits
    // of the position are dropped.
    EXPECT_EQ(reads[0].effect, 3);
    EXPECT_EQ(reads[0].parameter, c.parameter);
    EXPECT_EQ(reads[0].kind, console::kParameterKindFloat);
  }
}

TEST_F(ReadbackKinds, OnlyThePeakReaderResetsAndOnlyOnZero) {
  SoundNode& peak = LoadKind(44, {});
  peak.Trigger(0);  // unbound: nothing
  *peak.GetEffectBinding() = {&holder, 1};
  // The cast turns -1 into 65535, so the ops cover the neighbours of 0, a byte's maximum and the
  // largest 16-bit op.
  for (const int16_t op : {1, 2, -1, 255}) {
    peak.Trigger(static_cast<uint16_t>(op));
  }
  // One check covers both the unbound op 0 and the four bound ops.
  EXPECT_TRUE(TakeCalls().empty());
  peak.Trigger(0);
  const std::vector<ParameterCall> calls = TakeCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].effect, 1);
  EXPECT_EQ(calls[0].parameter, 0u);
  EXPECT_EQ(calls[0].value, 0.0f);

  // Kind 45 is bound before the same op 0, so its silence comes from the kind and not from a
  // missing binding.
  SoundNode& rms = LoadBound(45, {});
  rms.Trigger(0);
  EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(ReadbackKinds, BlockKindsAnswerTheirFirstValueWithoutAsking) {
  auto& fifty = static_cast<BlockReadbackNode50&>(LoadKind(50, {}));
  auto& fifty_one = static_cast<BlockReadbackNode51&>(LoadKind(51, {}));
  fifty.Update();
  EXPECT_EQ(fifty.GetValue(), 0.0f);  // unbound keeps 0.0
  *fifty.GetEffectBinding() = {&holder, 0};
  *fifty_one.GetEffectBinding() = {&holder, 1};
  fifty.Update();
  fifty_one.Update();
  EXPECT_EQ(fifty.GetValue(), 1.0f);
  // GetValue shows a single value, so the whole array is checked to prove that the update filled
  // all of it.
  for (const float value : fifty.values) {
    EXPECT_EQ(value, 1.0f);
  }
  EXPECT_EQ(fifty_one.GetValue(), 0.0f);
  for (const float value : fifty_one.values) {
    EXPECT_EQ(value, 0.0f);
  }
  EXPECT_TRUE(reads.empty());
  EXPECT_TRUE(TakeCalls().empty());
}

}  // namespace
}  // namespace starvane::sound::test
