// The value kinds read on demand: constants and variables, the child-list kinds, crossfade,
// power, sine, table lookup, switch and curve.
#include <cmath>

#include "sound/banks/kinds/crossfade_node.h"
#include "sound/banks/kinds/curve_node.h"
#include "sound/banks/kinds/list_nodes.h"
#include "sound/banks/kinds/power_node.h"
#include "sound/banks/kinds/switch_node.h"
#include "sound/banks/kinds/table_lookup_node.h"
#include "tests/sound_banks/kind_fixture.h"

namespace starvane::sound::test {
namespace {

// Keyword positions of the kinds.
constexpr uint32_t kConstant = 1, kVariable = 2, kCurve = 3, kProduct = 14, kSum = 15,
                   kMinimum = 16, kMaximum = 17, kCrossfade = 18, kPower = 19, kSwitch = 20,
                   kTableLookup = 37, kSine = 44;

using ValueKinds = KindTest;

// Builds a child-list record: a 32-bit count, then one 16-bit node index per child. Three children
// take 4 + 3 * 2 = 10 bytes.
Record ListRecord(std::initializer_list<int16_t> children) {
  Record record;
  record.U32(static_cast<uint32_t>(children.size()));
  for (int16_t child : children) {
    record.I16(child);
  }
  return record;
}

TEST_F(ValueKinds, ConstantAndVariableAnswerTheirRecordsBitForBit) {
  // The next float above 1.0 differs from it in the last bit alone, so a loss of precision on the
  // way would show.
  const float odd = std::nextafter(1.0f, 2.0f);
  EXPECT_EQ(Load<SoundNode>(kConstant, Record().F32(odd)).GetValue(), odd);
  SoundNode& variable = Load<SoundNode>(kVariable, Record().F32(-0.25f));
  EXPECT_EQ(variable.GetValue(), -0.25f);
  // The slot holds its float in big-endian order, so a plain float store would read back wrong on
  // a little-endian host.
  StoreBeFloat(variable.GetVariableSlot(), 7.0f);  // as the game or a cue program writes it
  EXPECT_EQ(variable.GetValue(), 7.0f);
}

TEST_F(ValueKinds, ChildListsCombineWhatTheyHold) {
  const int16_t two = Probe({2}), three = Probe({3}), four = Probe({4});
  struct Case {
    uint32_t position;
    std::initializer_list<int16_t> children;
    float expected;
  } cases[] = {
      {kSum, {two, three, four}, 9.0f},
      {kProduct, {two, three, four}, 24.0f},
      {kMinimum, {two, three, four}, 2.0f},
      {kMaximum, {two, three, four}, 4.0f},
      {kMinimum, {four, two, three}, 2.0f},
      {kMaximum, {four, two, three}, 4.0f},
      {kSum, {three}, 3.0f},
      {kProduct, {three}, 3.0f},
      {kMinimum, {three}, 3.0f},
      {kMaximum, {three}, 3.0f},
      {kSum, {}, 0.0f},
      {kProduct, {}, 0.0f},
      {kMinimum, {}, 0.0f},
      {kMaximum, {}, 0.0f},
  };
  // An empty list answers 0 for all four kinds, the product and the minimum included, so neither
  // starts from 1 or from infinity. The lists that begin with four show that the winner does not
  // depend on its place.
  for (const Case& c : cases) {
    EXPECT_EQ(Load<SoundNode>(c.position, ListRecord(c.children)).GetValue(), c.expected)
        << "position " << c.position << ", " << c.children.size() << " children";
  }
}

TEST_F(ValueKinds, MinimumAndMaximumKeepTheSecondReadingOfTheWinner) {
  // A tie goes to the later child, read again.
  const int16_t five = Probe({5}), five_then_seven = Probe({5, 7});
  // The first child sets 5 as the value to beat. The second child's first reading, 5, ties and
  // wins, and its next reading, 7, becomes the answer.
  EXPECT_EQ(Load<SoundNode>(kMinimum, ListRecord({five, five_then_seven})).GetValue(), 7.0f);
  EXPECT_EQ(probe(five_then_seven).reads, 2u);

  const int16_t one = Probe({1}), three = Probe({3}), three_then_nine = Probe({3, 9});
  // Three beats one and is read again, still 3. The last child ties with its 3, wins, and is read
  // again as 9.
  EXPECT_EQ(Load<SoundNode>(kMaximum, ListRecord({one, three, three_then_nine})).GetValue(), 9.0f);
  EXPECT_EQ(probe(three).reads, 2u);
  EXPECT_EQ(probe(three_then_nine).reads, 2u);

  // The first child is taken on one reading, and a child that loses is read just for the
  // comparison, so neither is read twice.
  const int16_t big = Probe({5}), small = Probe({2});
  EXPECT_EQ(Load<SoundNode>(kMaximum, ListRecord({big, small})).GetValue(), 5.0f);
  EXPECT_EQ(probe(big).reads, 1u);
  EXPECT_EQ(probe(small).reads, 1u);
}

TEST_F(ValueKinds, CrossfadeBlendsByItsExponentOncePerTick) {
  const int16_t from = Probe({4}), to = Probe({8}), mix = Probe({0.25f});
  // The record holds the indices of the two ends and the mix, a 16-bit filler and the exponent.
  // With exponent 1 the blend is 4 * 0.75 + 8 * 0.25 = 5.
  auto& linear = Load<CrossfadeNode>(kCrossfade, Record().I16(from).I16(to).I16(mix).I16(0).F32(1));
  auto& squared =
      Load<CrossfadeNode>(kCrossfade, Record().I16(from).I16(to).I16(mix).I16(0).F32(2));
  EXPECT_EQ(linear.GetValue(), 5.0f);
  // The exponent applies to both weights, 0.75 and 0.25, before the blend, so they no longer add
  // up to 1.
  EXPECT_EQ(squared.GetValue(), 2.75f);  // 4 * 0.5625 + 8 * 0.0625
  Set(mix, 1.0f);
  // The new mix is not seen yet: a node keeps its answer until the next tick. After Tick a mix of
  // 1 gives the second end alone, 8.
  EXPECT_EQ(linear.GetValue(), 5.0f);
  EXPECT_EQ(probe(from).reads, 2u);  // once per node within the tick
  Tick();
  EXPECT_EQ(linear.GetValue(), 8.0f);
}

TEST_F(ValueKinds, PowerTakesItsExponentNodeOverTheConstant) {
  const int16_t base = Probe({3});
  // An exponent index of -1 means no node, so the constant 2 applies and 3 squared is 9.
  auto& constant = Load<PowerNode>(kPower, Record().I16(base).I16(-1).F32(2));
  EXPECT_EQ(constant.GetValue(), 9.0f);
  EXPECT_EQ(constant.SlotFloat(PowerNode::kLastBase), 3.0f);
  EXPECT_EQ(constant.SlotFloat(PowerNode::kLastResult), 9.0f);
  const int16_t exponent = Probe({3});
  // With an exponent node the constant 2 is ignored: 3 to the power 3 is 27, not 9.
  EXPECT_EQ(Load<SoundNode>(kPower, Record().I16(base).I16(exponent).F32(2)).GetValue(), 27.0f);
}

TEST_F(ValueKinds, SineOfTheChildsValue) {
  // The child's value is in radians. This float is so close to half pi that its sine rounds to
  // exactly 1.0.
  const int16_t zero = Probe({0}), quarter_turn = Probe({1.5707964f});
  EXPECT_EQ(Load<SoundNode>(kSine, Record().I16(zero)).GetValue(), 0.0f);
  EXPECT_EQ(Load<SoundNode>(kSine, Record().I16(quarter_turn)).GetValue(), 1.0f);
}

TEST_F(ValueKinds, TableLookupRoundsAndClampsIntoTheTable) {
  const int16_t input = Probe({0});
  // The base is the input that selects entry 0, so base 10 and input 12 give entry 2, which is
  // 102. The tables share one input node, and one Set feeds whichever is read next.
  auto table = [&](int32_t base, std::initializer_list<float> entries) -> SoundNode& {
    Record record;
    record.I32(base).I16(input).I16(0).U32(static_cast<uint32_t>(entries.size()));
    for (float e : entries) {
      record.F32(e);
    }
    return Load<SoundNode>(kTableLookup, record);
  };
  SoundNode& ten = table(10, {100, 101, 102, 103});
  SoundNode& minus_two = table(-2, {200, 201, 202});
  SoundNode& empty = table(0, {});
  struct Case {
    SoundNode& node;
    float in;
    float out;
  } cases[] = {
      {ten, 10, 100},          {ten, 12, 102},          {ten, 100, 103},       {ten, 9, 100},
      {ten, -7, 100},          {ten, 10.5f, 101},       {ten, 11.49f, 101},    {minus_two, -2, 200},
      {minus_two, -2.5f, 200}, {minus_two, -0.5f, 201}, {minus_two, NAN, 200}, {empty, 3, 0},
  };
  // Halves round away from zero, and rounding comes before the base is taken off: 10.5 becomes 11,
  // and -0.5 becomes -1, which is entry 1 from base -2. Inputs outside the table take the nearest
  // end, NaN takes the first entry, and an empty table answers 0.
  for (const Case& c : cases) {
    Set(input, c.in);
    EXPECT_EQ(c.node.GetValue(), c.out) << c.in;
  }
}

TEST_F(ValueKinds, SwitchOpsSelectTheInput) {
  const int16_t on = Probe({1}), off = Probe({-1});
  struct Case {
    std::initializer_list<uint16_t> ops;
    uint32_t state;
  } cases[] = {
      {{}, 0}, {{2, 0}, 0}, {{2, 0, 0}, 1}, {{2, 7}, 1}, {{2, 1}, 0}, {{1, 0xFFFF}, 0},
  };
  // Op 2 sets the state to 1, op 1 sets it to 0, op 0 flips it and other ops leave it alone. So
  // {2, 0, 0} runs 1, 0, 1. State 1 answers the first input, state 0 the second.
  for (const Case& c : cases) {
    auto& node = Load<SwitchNode>(kSwitch, Record().I16(on).I16(off));
    for (uint16_t op : c.ops) {
      node.Trigger(op);
    }
    EXPECT_EQ(node.state, c.state) << c.ops.size() << " ops";
    EXPECT_EQ(node.GetValue(), c.state == 1 ? 1.0f : -1.0f);
  }
  auto& odd = Load<SwitchNode>(kSwitch, Record().I16(on).I16(off));
  // A state other than 1 selects the second input, and a flip turns it into 1, so the node tests
  // for 1 and not for nonzero.
  odd.state = 5;
  EXPECT_EQ(odd.GetValue(), -1.0f);
  odd.Trigger(0);
  EXPECT_EQ(odd.state, 1u);
}

class CurveKind : public KindTest {
 protected:
  CurveNode& Curve(int16_t in, std::initializer_list<std::pair<float, float>> points) {
    auto& curve = Load<CurveNode>(kCurve, Record().I16(in).I16(0).U32(points.size()));
    uint32_t i = 0;
    for (auto [x, y] : points) {
      // The pointer goes to the value, 4 bytes into the record, and the key is found in the 4
      // bytes before it. The temporary record lives until the call returns.
      SetCurvePointValue(curve, i++, Record().F32(x).F32(y).bytes().data() + 4);
    }
    return curve;
  }
};

TEST_F(CurveKind, InterpolatesBetweenItsPointsAndHoldsTheEnds) {
  const int16_t input = Probe({0});
  CurveNode& curve = Curve(input, {{0, 10}, {10, 20}, {20, 40}});
  const std::pair<float, float> cases[] = {{-5, 10}, {0, 10},  {30, 40},     {20, 40},
                                           {10, 20}, {15, 30}, {2.5f, 12.5f}};
  for (auto [in, out] : cases) {
    // Without a new tick the curve would repeat its last answer and miss the input set next.
    // Inputs -5 and 30 lie outside the keys and hold the end values; 2.5 gives 10 + 0.25 * 10 =
    // 12.5.
    Tick();
    Set(input, in);
    EXPECT_EQ(curve.GetValue(), out) << in;
  }
}

TEST_F(CurveKind, EvaluatesOncePerTickAndNeverReusesACachedZero) {
  const int16_t input = Probe({15});
  CurveNode& curve = Curve(input, {{0, 10}, {10, 20}, {20, 40}});
  EXPECT_EQ(curve.GetValue(), 30.0f);
  EXPECT_EQ(curve.GetValue(), 30.0f);
  EXPECT_EQ(probe(input).reads, 1u);

  Tick();
  // A marker value that the points cannot give, so reading 99 back proves the curve was not
  // evaluated again.
  curve.SetSlotFloat(CurveNode::kOutput, 99.0f);  // same input: the output is kept
  EXPECT_EQ(curve.GetValue(), 99.0f);
  Tick();
  curve.SetSlotFloat(CurveNode::kOutput, 0.0f);  // a cached 0.0 is evaluated again
  EXPECT_EQ(curve.GetValue(), 30.0f);
  // One reading of the input per tick over three ticks, even where the kept output was the answer.
  EXPECT_EQ(probe(input).reads, 3u);
}

TEST_F(CurveKind, NodePointsAreReadEveryTimeAndNullPointsSkipped) {
  const int16_t input = Probe({5}), high = Probe({20, 40});
  auto& curve = Load<CurveNode>(kCurve, Record().I16(input).I16(0).U32(4));
  SetCurvePointValue(curve, 0, Record().F32(0).F32(10).bytes().data() + 4);
  SetCurvePointNode(curve, 2, Record().F32(10).I16(high).bytes().data() + 4);
  // An index beyond the four points is ignored, not added.
  SetCurvePointValue(curve, 9, Record().F32(30).F32(0).bytes().data() + 4);  // no such point
  // Counts the points whose value comes from a node. With one present, an unchanged input is no
  // reason to keep the old output.
  EXPECT_EQ(curve.childPoints, 1);
  // Input 5 is halfway between keys 0 and 10, so the first reading, 20, gives 15 and the next, 40,
  // gives 25.
  EXPECT_EQ(curve.GetValue(), 15.0f);  // point 1 and 3 are null
  Tick();
  EXPECT_EQ(curve.GetValue(), 25.0f);  // the same input, a new node value

  auto& none = Load<CurveNode>(kCurve, Record().I16(input).I16(0).U32(2));
  EXPECT_EQ(none.GetValue(), 0.0f);
  // With no input node the answer is 0, although the one point holds 10.
  auto& unfed = Curve(-1, {{0, 10}});
  EXPECT_EQ(unfed.GetValue(), 0.0f);
  // A key that is not a number makes its segment answer the upper point.
  Tick();
  Set(input, 5);
  // The 40 comes from the segment between the NaN key and 20; the segment before it would have
  // answered 30.
  EXPECT_EQ(Curve(input, {{0, 10}, {NAN, 30}, {20, 40}}).GetValue(), 40.0f);
}

TEST_F(CurveKind, ReleasesEveryPointOnce) {
  CurveNode& curve = Curve(-1, {{0, 1}, {1, 2}});
  GrowArraySetSize(curve.points, 3);  // a third, null point
  const uint32_t live = pool.pages[pool.pages.count - 1]->live;
  curve.ReleaseOwned(pool);
  // Two real points go back to the pool and the null one is passed over. The check reads the
  // pool's last page, so both points must lie there.
  EXPECT_EQ(pool.pages[pool.pages.count - 1]->live, live - 2);
}

}  // namespace
}  // namespace starvane::sound::test
