// The random kinds on their shared generator.
#include <climits>
#include <string>
#include <vector>

#include "sound/banks/kinds/random_nodes.h"
#include "sound/engine/sound_engine.h"
#include "tests/sound_banks/kind_fixture.h"
#include "translation/runtime_services.h"

namespace starvane::sound::test {
namespace {

// Positions that Load takes to pick the kind. The first two draw integers and the last two floats;
// the fixed ones hold their bounds in the record, the others name nodes that supply them.
constexpr uint32_t kRandomInt = 4, kFixedRandomInt = 5, kRandomFloat = 6, kFixedRandomFloat = 7;
// The first three draws from state 0; the expected values below are worked out from these.
constexpr uint32_t kFirstDraws[] = {2964338731u, 958651118u, 819738377u};

using RandomKinds = KindTest;

// The state after a draw equals the number drawn, so comparing it with kFirstDraws[0] shows that
// exactly one step was taken from 0.
uint32_t Seed() {
  return SoundGlobals().soundRandomState;
}

TEST_F(RandomKinds, TheGeneratorStepsFromZero) {
  for (uint32_t expected : kFirstDraws) {
    EXPECT_EQ(NextSoundRandom(), expected);
  }
}

TEST_F(RandomKinds, FixedIntegerBoundsAreOrderedAndDrawnOnce) {
  // Either order gives the ten values 0 to 9, so the draw is reduced modulo 10 and added to the
  // lower bound: 0 + 1 = 1.
  for (auto [a, b] : {std::pair{0, 9}, {9, 0}}) {
    SoundGlobals().soundRandomState = 0;
    SoundNode& node = Load<SoundNode>(kFixedRandomInt, Record().I32(a).I32(b));
    EXPECT_EQ(node.GetValue(), 0.0f);
    node.Trigger(0);
    EXPECT_EQ(node.GetValue(), 1.0f);  // 2964338731 mod 10
    EXPECT_EQ(Seed(), kFirstDraws[0]);
  }
}

TEST_F(RandomKinds, EqualBoundsNeverStepTheGenerator) {
  SoundNode& node = Load<SoundNode>(kFixedRandomInt, Record().I32(3).I32(3));
  for (uint16_t op : {0, 1}) {
    node.Trigger(op);
    EXPECT_EQ(node.GetValue(), 3.0f);
  }
  EXPECT_EQ(Seed(), 0u);
}

TEST_F(RandomKinds, OpOneAlternatesTwoValuesAndNeverRepeatsMore) {
  SoundNode& pair = Load<SoundNode>(kFixedRandomInt, Record().I32(5).I32(4));
  // The slot holds a big-endian integer, which GetValue returns as a float. From 4, op 1 goes to
  // 5, 4 and 5 without a draw.
  StoreBe32(pair.GetVariableSlot(), 4);
  for (float expected : {5.0f, 4.0f, 5.0f}) {
    pair.Trigger(1);
    EXPECT_EQ(pair.GetValue(), expected);
  }
  // A value outside the pair, here 0, moves to the lower bound 4, still without a draw.
  StoreBe32(pair.GetVariableSlot(), 0);
  pair.Trigger(1);
  EXPECT_EQ(pair.GetValue(), 4.0f);
  EXPECT_EQ(Seed(), 0u);

  SoundNode& ten = Load<SoundNode>(kFixedRandomInt, Record().I32(0).I32(9));
  // The loaded value counts as the previous one, so even the first draw may not repeat it.
  float previous = ten.GetValue();
  for (int i = 0; i < 200; ++i) {
    ten.Trigger(1);
    ASSERT_NE(ten.GetValue(), previous) << i;
    ASSERT_GE(ten.GetValue(), 0.0f);
    ASSERT_LE(ten.GetValue(), 9.0f);
    previous = ten.GetValue();
  }
}

TEST_F(RandomKinds, NodeBoundsRoundSymmetricallyAndDefaultToZeroAndOne) {
  // An index of -1 names no node, so the bounds fall back to 0 and 1, two values, and the draw is
  // taken modulo 2.
  SoundNode& unit = Load<SoundNode>(kRandomInt, Record().I16(-1).I16(-1));
  unit.Trigger(0);
  EXPECT_EQ(unit.GetValue(), 1.0f);  // 2964338731 mod 2
  unit.Trigger(0);
  EXPECT_EQ(unit.GetValue(), 0.0f);  // 958651118 mod 2

  SoundGlobals().soundRandomState = 0;
  // Halves round away from zero, 2.5 to 3 and -2.5 to -3, which makes seven values. The upper
  // bound is given first, so the order is tested as well.
  const int16_t up = Probe({2.5f}), down = Probe({-2.5f});
  SoundNode& symmetric = Load<SoundNode>(kRandomInt, Record().I16(up).I16(down));
  symmetric.Trigger(0);
  EXPECT_EQ(symmetric.GetValue(), -3.0f + 4.0f);  // -3..3: 2964338731 mod 7 = 4
}

TEST_F(RandomKinds, FloatRangesTakeTheirBoundsInEitherOrder) {
  // The draw divided by 2^32, about 0.690, so a range of 2 to 5 gives 2 + 3 * 0.690, about 4.07.
  const float first = static_cast<float>(kFirstDraws[0]) * 0x1p-32f;
  SoundNode& unit = Load<SoundNode>(kRandomFloat, Record().I16(-1).I16(-1));
  unit.Trigger(0);
  EXPECT_EQ(unit.GetValue(), first);

  const int16_t two = Probe({2}), five = Probe({5});
  std::vector<SoundNode*> ranges = {
      &Load<SoundNode>(kRandomFloat, Record().I16(two).I16(five)),
      &Load<SoundNode>(kRandomFloat, Record().I16(five).I16(two)),
      &Load<SoundNode>(kFixedRandomFloat, Record().F32(2).F32(5)),
      &Load<SoundNode>(kFixedRandomFloat, Record().F32(5).F32(2)),
  };
  for (SoundNode* node : ranges) {
    // Each range starts again from state 0, so all four see the same draw and must agree.
    SoundGlobals().soundRandomState = 0;
    node->Trigger(0);
    EXPECT_FLOAT_EQ(node->GetValue(), 2.0f + 3.0f * first);
  }
}

// Op 1 is in the lists of the float kinds only, because the integer kinds act on it. An ignored op
// must not even read the bound nodes, hence the read count at the end.
TEST_F(RandomKinds, OtherOpsChangeNeitherValueNorGenerator) {
  const int16_t bound = Probe({4});
  struct Case {
    uint32_t position;
    Record record;
    std::initializer_list<uint16_t> ops;
  } cases[] = {
      {kRandomInt, Record().I16(bound).I16(bound + 0), {2, 3, 0xFFFF}},
      {kFixedRandomInt, Record().I32(0).I32(9), {2, 0xFFFF}},
      {kRandomFloat, Record().I16(bound).I16(-1), {1, 2, 0xFFFF}},
      {kFixedRandomFloat, Record().F32(0).F32(9), {1, 0xFFFF}},
  };
  for (const Case& c : cases) {
    SoundNode& node = Load<SoundNode>(c.position, c.record);
    for (uint16_t op : c.ops) {
      node.Trigger(op);
    }
    EXPECT_EQ(node.GetValue(), 0.0f) << c.position;
  }
  EXPECT_EQ(Seed(), 0u);
  EXPECT_EQ(probe(bound).reads, 0u);
}

// The logging lambda captures nothing, so it reaches the collected lines through this function.
std::vector<std::string>& TrapLines() {
  static std::vector<std::string> lines;
  return lines;
}

TEST_F(RandomKinds, TheFullRangeReportsTheDivideTrapOnceAndTakesTheStateUnreduced) {
  translation::RuntimeServices services{};
  services.log_trap = [](translation::TrapLogLevel, std::string_view message) {
    TrapLines().emplace_back(message);
  };
  translation::BindRuntimeServices(services);
  // INT_MIN to INT_MAX spans 2^32 values, which wraps to 0 in 32 bits, so there is no divisor to
  // reduce by. The whole draw is added to the lower bound: 0x80000000 + 2964338731 wraps to
  // 816855083.
  SoundNode& node = Load<SoundNode>(kFixedRandomInt, Record().I32(INT_MAX).I32(INT_MIN));
  node.Trigger(0);
  EXPECT_EQ(node.GetValue(),
            static_cast<float>(static_cast<int32_t>(0x80000000u + kFirstDraws[0])));
  node.Trigger(1);
  EXPECT_EQ(node.GetValue(),
            static_cast<float>(static_cast<int32_t>(0x80000000u + kFirstDraws[1])));
  // Two triggers met the zero divisor, yet one line is logged.
  EXPECT_EQ(TrapLines(), std::vector<std::string>{"tw/td trap hit (type 0)"});
}

}  // namespace
}  // namespace starvane::sound::test
