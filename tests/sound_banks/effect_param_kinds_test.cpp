// The effect-parameter kinds that send one float per parameter: call sequences per kind, the
// switch, empty inputs and unbound nodes.
#include <gmock/gmock.h>

#include "sound/banks/kinds/effect_param_node.h"
#include "tests/sound_banks/effect_kind_fixture.h"

namespace starvane::sound::test {
namespace {

using ::testing::ElementsAreArray;

using EffectParamKinds = EffectKindTest;

// Both ends are included: Range(0, 3) gives four parameters.
std::vector<uint32_t> Range(uint32_t first, uint32_t last) {
  std::vector<uint32_t> out;
  for (uint32_t p = first; p <= last; ++p) {
    out.push_back(p);
  }
  return out;
}

std::vector<uint32_t> Join(std::initializer_list<std::vector<uint32_t>> parts) {
  std::vector<uint32_t> out;
  for (const std::vector<uint32_t>& part : parts) {
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

// Where the switch is sent, parameters has one entry more than inputs: kind 29 has 6 inputs and 7
// parameters. Kind 32 sends no switch and has 3 of each.
struct Sequence {
  int32_t type_id;
  uint32_t inputs;
  std::vector<uint32_t> parameters;  // in call order; the switch last where it is sent
  bool sends_switch = true;
};

// Every input present: input i answers i + 0.5 and the inputs are read in call order.
TEST_F(EffectParamKinds, EveryKindSendsItsParametersInOrderThenTheSwitch) {
  // Kinds 46 and 47 work in groups of six parameters: the first five of each group go out group by
  // group, then the sixth of each, 5, 11, 17 and for 47 also 23. The switch comes last, as 19 or
  // 25, and the number before it, 18 or 24, is not sent.
  const Sequence kinds[] = {
      {29, 6, Range(0, 6)},
      {30, 3, Range(0, 3)},
      {31, 3, Range(0, 3)},
      {32, 3, Range(0, 2), false},
      {33, 4, Range(0, 4)},
      {34, 4, Range(0, 4)},
      {35, 4, Range(0, 4)},
      {49, 5, Range(0, 5)},
      {46, 18, Join({Range(0, 4), Range(6, 10), Range(12, 16), {5, 11, 17, 19}})},
      {47, 24,
       Join({Range(0, 4), Range(6, 10), Range(12, 16), Range(18, 22), {5, 11, 17, 23, 25}})},
  };
  for (const Sequence& kind : kinds) {
    SCOPED_TRACE(kind.type_id);
    std::vector<float> values;
    for (uint32_t i = 0; i < kind.inputs; ++i) {
      values.push_back(static_cast<float>(i) + 0.5f);
    }
    // Chain position 3 rather than the default 0, so that a node ignoring its binding would show
    // up in the effect check.
    SoundNode& node = LoadBound(kind.type_id, Probes(values), 3);
    EXPECT_EQ(node.GetTypeId(), kind.type_id);
    node.Update();
    const std::vector<ParameterCall> calls = TakeCalls();
    std::vector<uint32_t> parameters;
    for (size_t n = 0; n < calls.size(); ++n) {
      parameters.push_back(calls[n].parameter);
      EXPECT_EQ(calls[n].voice, holder.voice);
      EXPECT_EQ(calls[n].effect, 3);
      EXPECT_EQ(calls[n].kind, console::kParameterKindFloat);
      const bool is_switch = kind.sends_switch && n + 1 == calls.size();
      // The expected value follows the call's place, not the parameter's number: kind 46 sends
      // parameter 5 as call 15, and it carries input 15, which is 15.5.
      EXPECT_EQ(calls[n].value, is_switch ? 1.0f : static_cast<float>(n) + 0.5f) << n;
    }
    EXPECT_THAT(parameters, ElementsAreArray(kind.parameters));
  }
}

TEST_F(EffectParamKinds, EmptyInputsSkipTheirParameters) {
  const int16_t k = Probe({0.25f});
  struct Case {
    const char* what;
    int32_t type_id;
    std::vector<int16_t> inputs;
    std::vector<uint32_t> parameters;
  };
  const std::vector<int16_t> none5(5, -1);
  std::vector<int16_t> grouped46(18, k), grouped47(24, k);
  // Inputs are numbered in call order, so 15, 16 and 17 feed parameters 5, 11 and 17, and input 0
  // feeds parameter 0. Emptying these four leaves the parameters listed for 46.
  for (int i : {0, 15, 16, 17})
    grouped46[i] = -1;
  // For 47 the last inputs, 20 to 23, feed parameters 5, 11, 17 and 23.
  for (int i : {0, 20, 21, 22, 23})
    grouped47[i] = -1;
  const Case cases[] = {
      {"30 without inputs 0 and 2", 30, {-1, k, -1}, {1, 3}},
      {"32 without inputs 0 and 2", 32, {-1, k, -1}, {1}},
      {"33 without inputs 0 and 3", 33, {-1, k, k, -1}, {1, 2, 4}},
      {"29 without inputs 0 and 5", 29, {-1, k, k, k, k, -1}, {1, 2, 3, 4, 6}},
      {"49 without any input", 49, none5, {5}},
      {"46 with only its required inputs", 46, grouped46,
       Join({Range(1, 4), Range(6, 10), Range(12, 16), {19}})},
      {"47 with only its required inputs", 47, grouped47,
       Join({Range(1, 4), Range(6, 10), Range(12, 16), Range(18, 22), {25}})},
      // Required inputs that name no node are passed over too, not read.
      {"31 with required input -1", 31, {k, -1, k}, {0, 2, 3}},
      {"34 with inputs beyond the table", 34, {k, 999, -7, k}, {0, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadBound(c.type_id, c.inputs).Update();
    EXPECT_THAT(TakeParameters(), ElementsAreArray(c.parameters));
  }
}

TEST_F(EffectParamKinds, TheSwitchFollowsTriggersOnTheNextUpdate) {
  const int16_t k = Probe({2.0f});
  SoundNode& node = LoadBound(30, {k, k, k});
  EXPECT_EQ(node.GetValue(), 1.0f);  // loaded on
  struct Step {
    int16_t op;
    float sent;
  };
  // Op 0 switches on and op 1 off. Op -1, which arrives as 65535, is tried in both states and
  // changes neither; 2 and 255 are tried only while the node is off, and it stays off.
  const Step steps[] = {{1, 0.0f},   {0, 1.0f},  {1, 0.0f}, {2, 0.0f},
                        {255, 0.0f}, {-1, 0.0f}, {0, 1.0f}, {-1, 1.0f}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.op);
    node.Trigger(static_cast<uint16_t>(step.op));
    // The node's value changes with the trigger itself, but the parameter goes out only with the
    // Update below.
    EXPECT_EQ(node.GetValue(), step.sent);
    node.Update();
    const std::vector<ParameterCall> calls = TakeCalls();
    ASSERT_EQ(calls.size(), 4u);  // a switched-off node still sends every input
    EXPECT_EQ(calls[2].value, 2.0f);
    EXPECT_EQ(calls[3].parameter, 3u);
    EXPECT_EQ(calls[3].value, step.sent);
  }
}

TEST_F(EffectParamKinds, UnboundOrVoicelessNodesReadAndSendNothing) {
  const int16_t k = Probe({1.0f});
  for (const int32_t type_id : {29, 30, 31, 32, 33, 34, 35, 38, 46, 47, 48, 49}) {
    SCOPED_TRACE(type_id);
    // The layout gives the record's length, so kinds 38 and 48, which are not in the sequence
    // table above, need no count written here.
    const uint32_t inputs = FindEffectParamLayout(type_id)->inputCount;
    SoundNode& node = LoadKind(type_id, std::vector<int16_t>(inputs, k));
    node.Update();
    // This holder lives for one pass while the node keeps its address, so the node must not be
    // updated after the pass ends.
    SubmixVoiceHolder voiceless;
    *node.GetEffectBinding() = {&voiceless, 0};
    node.Update();
  }
  EXPECT_TRUE(TakeCalls().empty());
  // The check for a voice comes before the inputs are read, so even the probe shared by the nodes
  // was not asked.
  EXPECT_EQ(probe(k).reads, 0u);
}

TEST_F(EffectParamKinds, ValuesPassUnchangedAndTheEffectIndexIsItsLowByte) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<int16_t> inputs = Probes({-1e30f, 3e38f, nan, -0.0f});
  // 0x105 is 261; only the low byte, 5, reaches the call as the effect index.
  SoundNode& node = LoadBound(33, inputs, 0x105);
  node.Update();
  const std::vector<ParameterCall> calls = TakeCalls();
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].effect, 5);
  EXPECT_EQ(calls[0].value, -1e30f);
  EXPECT_EQ(calls[1].value, 3e38f);
  // NaN equals nothing, itself included, and -0.0 equals 0.0, so these two need isnan and signbit
  // where the others compare directly.
  EXPECT_TRUE(std::isnan(calls[2].value));
  EXPECT_TRUE(std::signbit(calls[3].value));
}

TEST_F(EffectParamKinds, AnInputNamedTwiceIsReadTwice) {
  const int16_t k = Probe({0.5f});
  LoadBound(35, {k, k, k, k}).Update();
  // Four inputs and the switch make five calls, and the four reads below show that a value is not
  // kept from one input to the next.
  EXPECT_EQ(TakeCalls().size(), 5u);
  EXPECT_EQ(probe(k).reads, 4u);
}

}  // namespace
}  // namespace starvane::sound::test
