// Kinds 38 and 48: the reverb settings they build from their inputs, byte by byte and word by
// word, and the one block call of each update.
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "console/audio/reverb/reverb_blocks.h"
#include "sound/banks/kinds/reverb_block_nodes.h"
#include "tests/sound_banks/effect_kind_fixture.h"

namespace starvane::sound::test {
namespace {

using ReverbBlockKinds = EffectKindTest;

// Turns the bytes recorded in a block call back into a typed block, so that tests can compare
// fields by name. The bytes are copied because a byte buffer need not have the alignment that the
// block type requires.
template <typename Block>
Block SentBlock(const ParameterCall& call) {
  Block block;
  EXPECT_EQ(call.kind, console::kParameterKindBlock);
  EXPECT_EQ(call.block.size(), sizeof(Block));
  std::memcpy(&block, call.block.data(), sizeof(Block));
  return block;
}

// Kind 38 with every input at `base`, input `at` (if any) at `value` and inputs 9 to 12 -1
// when `empty_optionals`; the block of its one call.
class NativeBlock : public ReverbBlockKinds {
 protected:
  console::NativeReverbBlock Send(float base, int at, float value, bool empty_optionals) {
    // Kind 38 takes twenty-one inputs, numbered 0 to 20. `at` indexes this list directly, and -1
    // leaves every input at `base`.
    std::vector<float> values(21, base);
    if (at >= 0) {
      values[at] = value;
    }
    std::vector<int16_t> inputs = Probes(values);
    if (empty_optionals) {
      // The end of the range is exclusive, so inputs 9, 10, 11 and 12 become -1 and input 13 keeps
      // its probe.
      std::fill(inputs.begin() + 9, inputs.begin() + 13, int16_t{-1});
    }
    // Each Send loads its own node bound at position 2, which must come back as effect 2, and runs
    // a single update, which must give a single call.
    LoadBound(38, inputs, 2).Update();
    const std::vector<ParameterCall> calls = TakeCalls();
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].parameter, 0u);
    EXPECT_EQ(calls[0].effect, 2);
    return SentBlock<console::NativeReverbBlock>(calls[0]);
  }
};

// Drives all inputs to one extreme at a time: zero with the optional inputs empty, then a million
// with them present. The first block shows the defaults and lower limits, the second the upper
// limits.
TEST_F(NativeBlock, EmptyOptionalBytesAndTheFloatRanges) {
  const console::NativeReverbBlock empty = Send(0.0f, -1, 0.0f, true);
  EXPECT_EQ(empty.low_eq_gain, 0);
  EXPECT_EQ(empty.low_eq_cutoff, 0);
  EXPECT_EQ(empty.high_eq_gain, 0);
  // An empty optional input does not always mean 0: this byte falls back to 5, while the three
  // above fall back to 0.
  EXPECT_EQ(empty.high_eq_cutoff, 5);
  EXPECT_EQ(empty.reflections_delay_ms, 0);
  EXPECT_EQ(empty.room_filter_frequency, 20.0f);  // limit I from below
  EXPECT_EQ(empty.decay_time, 0.1f);              // at least limit L
  EXPECT_EQ(empty.room_size, 1.0f);               // 0.0 at 44 is raised to 1.0

  // The optional inputs are present this time, so their four bytes show their own upper limits,
  // 100, 9, 8 and 14, instead of the defaults.
  const console::NativeReverbBlock high = Send(1e6f, -1, 0.0f, false);
  EXPECT_EQ(high.reflections_delay_ms, 300);  // limit A
  EXPECT_EQ(high.reverb_delay_ms, 85);        // limit B
  EXPECT_EQ(high.position_matrix_right, 30);  // limit C
  EXPECT_EQ(high.late_diffusion, 15);         // limit D
  EXPECT_EQ(high.low_eq_gain, 100);           // limit E, which also bounds the room size
  EXPECT_EQ(high.low_eq_cutoff, 9);
  EXPECT_EQ(high.high_eq_gain, 8);
  EXPECT_EQ(high.high_eq_cutoff, 14);
  EXPECT_EQ(high.room_filter_frequency, 20000.0f);
  // The range of this field ends at 0.0, so even an input of a million gives 0.0.
  EXPECT_EQ(high.room_filter_main, 0.0f);
  EXPECT_EQ(high.reflections_gain, 20.0f);  // limit I from above
  EXPECT_EQ(high.decay_time, 1e6f);         // no upper bound
  EXPECT_EQ(high.density, 1.0f);
  EXPECT_EQ(high.room_size, 100.0f);
}

TEST_F(NativeBlock, FieldConversions) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // One row changes one input and names the place in the block where the result must appear.
  // Checking by offset also pins the layout of the block, not just the conversion.
  struct Case {
    int input;
    float value;
    size_t offset;  // of the byte, or of the float when `is_float`
    float expected;
    bool is_float = false;
  };
  // Byte fields clamp and drop the fraction: -3.0 gives 0, 7.9 gives 7 and 14.99 gives 14. A NaN
  // converts to INT32_MIN, 0x80000000, whose low byte is 0. Float fields clamp without rounding:
  // 2.5 becomes 1.0 and -250.0 becomes -100.0.
  const Case cases[] = {
      {1, -3.0f, 4, 0.0f},
      {1, 7.9f, 4, 7.0f},
      {1, nan, 4, 0.0f},
      {7, 14.99f, 10, 14.0f},
      {19, 2.5f, 40, 1.0f, true},
      {20, 0.0f, 44, 1.0f, true},
      {14, -250.0f, 20, -100.0f, true},
      {13, nan, 16, nan, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "input " << c.input << " = " << c.value);
    const console::NativeReverbBlock block = Send(0.5f, c.input, c.value, false);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&block);
    if (c.is_float) {
      float sent = 0.0f;
      std::memcpy(&sent, bytes + c.offset, sizeof(float));
      // A NaN is not equal to itself, so an equality check would fail even when the right value
      // was sent.
      if (std::isnan(c.expected)) {
        EXPECT_TRUE(std::isnan(sent));  // a NaN passes both clamps
      } else {
        EXPECT_EQ(sent, c.expected);
      }
    } else {
      EXPECT_EQ(bytes[c.offset], c.expected);
    }
  }
  // The 32-bit field keeps the whole saturated NaN result; the reverb clamps it.
  EXPECT_EQ(Send(0.5f, 0, nan, false).reflections_delay_ms, INT32_MIN);
}

// Kind 48 with every input at a value inside its range unless the case sets it.
class I3DL2Block : public ReverbBlockKinds {
 protected:
  // Sends the twelve inputs of kind 48 with input `at` replaced, and returns the block of the one
  // call. This kind sends its block as parameter 1, where kind 38 uses parameter 0.
  console::I3DL2ReverbBlock Send(int at, float value) {
    std::vector<float> values = {0.5f,  -100.0f, 1.0f,  1.5f,  0.8f,  -2000.0f,
                                 0.02f, 200.0f,  0.04f, 80.0f, 90.0f, 5000.0f};
    values[at] = value;
    SoundNode& node = LoadBound(48, Probes(values), 1);
    node.Update();
    const std::vector<ParameterCall> calls = TakeCalls();
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].parameter, 1u);
    return SentBlock<console::I3DL2ReverbBlock>(calls[0]);
  }
};

TEST_F(I3DL2Block, WordsFromTheInputs) {
  // The room gain is a linear factor that the block holds as a level in hundredths of a decibel,
  // hence 2000 times the base-ten logarithm. A gain of 0.5 gives -602.06, which the cast below
  // cuts to -602.
  const double half = 2000.0 * std::log10(0.5);  // -602.06
  // The pointer to member lets one table check different integer fields of the block.
  struct Case {
    const char* what;
    int input;
    float value;
    int32_t console::I3DL2ReverbBlock::*word;
    int32_t expected;
  };
  using B = console::I3DL2ReverbBlock;
  // Gains at or below 0 have no finite logarithm and must give the floor of -10000, while gains
  // above 1 stop at level 0. The other rows enter as levels already and are clamped and truncated:
  // 5000.0 gives 1000 and -99.9 gives -99. A NaN gets through the clamps and converts to
  // INT32_MIN.
  const Case cases[] = {
      {"room gain 0", 0, 0.0f, &B::room, -10000},
      {"room gain below 0", 0, -3.0f, &B::room, -10000},
      {"room gain 1", 0, 1.0f, &B::room, 0},
      {"room gain above 1", 0, 4.0f, &B::room, 0},
      {"room gain 0.5", 0, 0.5f, &B::room, static_cast<int32_t>(half)},
      {"room high level above 0", 1, 10.0f, &B::room_hf, 0},
      {"room high level below the floor", 1, -20000.5f, &B::room_hf, -10000},
      {"reflections below the floor", 5, -10001.0f, &B::reflections, -10000},
      {"reflections above their highest level", 5, 5000.0f, &B::reflections, 1000},
      {"reverb below the floor", 7, -1e9f, &B::reverb, -10000},
      {"reverb truncated toward zero", 7, -99.9f, &B::reverb, -99},
      {"room gain NaN", 0, std::numeric_limits<float>::quiet_NaN(), &B::room, INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Send(c.input, c.value).*c.word, c.expected);
  }
  // Below the floor, reflections and reverb take their own substitute, not the floor.
  EffectBlockTuning distinct = PackedBlockTuning();
  distinct.i3dl2.reflectionsFloor = -9000.0f;
  // Only reflectionsFloor differs from the packed tuning, yet both results below move to -9000, so
  // reflections and reverb share this one substitute.
  SetEffectBlockTuning(distinct);
  EXPECT_EQ(Send(5, -10001.0f).reflections, -9000);
  EXPECT_EQ(Send(7, -10001.0f).reverb, -9000);
}

TEST_F(I3DL2Block, FloatWordsAreClampedIntoTheirRanges) {
  struct Case {
    const char* what;
    int input;
    float value;
    float console::I3DL2ReverbBlock::*word;
    float expected;
  };
  using B = console::I3DL2ReverbBlock;
  // The first nine rows lie outside one end of their range and must return that end, such as 25.0
  // becoming 20.0 for the decay. The last row lies inside and must pass unchanged.
  const Case cases[] = {
      {"roll-off", 2, 11.0f, &B::room_rolloff_factor, 10.0f},
      {"short decay", 3, 0.0f, &B::decay_time, 0.1f},
      {"long decay", 3, 25.0f, &B::decay_time, 20.0f},
      {"decay ratio", 4, 3.0f, &B::decay_hf_ratio, 2.0f},
      {"reflections delay", 6, 1.0f, &B::reflections_delay, 0.3f},
      {"reverb delay", 8, 0.5f, &B::reverb_delay, 0.1f},
      {"diffusion", 9, 150.0f, &B::diffusion, 100.0f},
      {"density", 10, -1.0f, &B::density, 0.0f},
      {"reference below the longest decay", 11, 10.0f, &B::hf_reference, 20.0f},
      {"reference inside its range", 11, 7000.0f, &B::hf_reference, 7000.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Send(c.input, c.value).*c.word, c.expected);
  }
}

TEST_F(I3DL2Block, EveryUpdateSendsTheWholeBlockWhateverTheSwitch) {
  const std::vector<int16_t> inputs = Probes(
      {0.5f, -100.0f, 1.0f, 1.5f, 0.8f, -2000.0f, 0.02f, 200.0f, 0.04f, 80.0f, 90.0f, 5000.0f});
  SoundNode& node = LoadBound(48, inputs);
  // An op neither sends a block nor changes the value: the two calls counted below are accounted
  // for by the two updates.
  node.Trigger(1);
  EXPECT_EQ(node.GetValue(), 0.0f);
  node.Update();
  // The list of inputs is kept in a variable because its entries are the keys that find the probes
  // again after the node is loaded.
  probe(inputs[5]).values = {-3000.0f};  // reflections only
  node.Update();
  const std::vector<ParameterCall> calls = TakeCalls();
  ASSERT_EQ(calls.size(), 2u);
  using B = console::I3DL2ReverbBlock;
  const B first = SentBlock<B>(calls[0]);
  const B second = SentBlock<B>(calls[1]);
  EXPECT_EQ(first.reflections, -2000);
  EXPECT_EQ(second.reflections, -3000);
  // The reverb input did not change between the updates, yet the second block carries it again.
  EXPECT_EQ(first.reverb, second.reverb);
}

}  // namespace
}  // namespace starvane::sound::test
