// Cue programs run by the bank's per-update service: stack and flags, jumps, step limits,
// cue requests, and the failures that rewind a cue.
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "sound/banks/big_endian.h"
#include "sound/banks/cue.h"
#include "sound/banks/node_builders.h"
#include "sound/banks/sound_bank.h"
#include "sound/banks/value_nodes.h"

namespace starvane::sound {
namespace {

// The tolerance within which Compare calls two values equal; the cases around 1.0 below are chosen
// to fall on either side of it.
constexpr float kEpsilon = 1e-4f;

// Keeps the op words that reach it, so a test can tell which trigger instructions ran, in what
// order and how often.
class TriggerLog : public SoundNode {
 public:
  void Trigger(uint16_t op) override { ops.push_back(op); }
  std::vector<uint16_t> ops;
};

// Nodes: 0 the variable (slot at 384), 1 empty, 2 a trigger log, 3 = 0.0, 4 = 2.0, 5 = 3.0.
class CueProgramTest : public ::testing::Test {
 protected:
  CueProgramTest() {
    // The float variable takes bytes 384 to 387 and the cue states follow from 388. There is room
    // for 32 cues, and AddCue does not check that a test stays within it.
    bank_.variableBlockSize = 384 + 4 + 32 * kCueStateBytes;
    // The trailing parentheses zero the block, so the variable and the cue states start from 0.
    bank_.variableBlock = new uint8_t[bank_.variableBlockSize]();
    GrowArraySetSize(bank_.nodes, 6);
    auto* variable = static_cast<FloatVariableNode*>(CreatePoolNode<FloatVariableNode>(pool_));
    variable->bank = &bank_;
    variable->variableOffset = 384;
    bank_.nodes[0] = variable;
    bank_.nodes[2] = log_ = static_cast<TriggerLog*>(CreatePoolNode<TriggerLog>(pool_));
    const float values[] = {0.0f, 2.0f, 3.0f};
    for (uint32_t i = 0; i < 3; ++i) {
      auto* constant = static_cast<ConstantNode*>(CreatePoolNode<ConstantNode>(pool_));
      constant->value = values[i];
      bank_.nodes[3 + i] = constant;
    }
  }

  // A cue of `words` at the next free state.
  Cue& AddCue(std::vector<uint16_t> words, uint32_t steps = 0, uint32_t stack = 4) {
    // Programs are stored big-endian, as in a bank. This buffer and the header below last only
    // until AddCue returns, so InitCue has to take what it needs from them.
    std::vector<uint8_t> program(words.size() * 2);
    for (size_t i = 0; i < words.size(); ++i) {
      StoreBe16(program.data() + 2 * i, words[i]);
    }
    uint8_t header[kCueHeaderBytes];
    StoreBe32(header, 0);
    // A limit of 0 means the program sets none, which leaves only the cap of the endless loop
    // test.
    StoreBe32(header + 4, steps);
    StoreBe32(header + 8, stack);
    auto* cue = new Cue();
    // The array grows first, so count - 1 is this cue's index both as operand of a PlayCue word
    // and in its state offset: the first cue's state lies at 388.
    GrowArraySetSize(bank_.cues, bank_.cues.count + 1);
    bank_.cues[bank_.cues.count - 1] = cue;
    InitCue(*cue, header, program.data(), static_cast<uint32_t>(program.size()), bank_,
            388 + kCueStateBytes * (bank_.cues.count - 1));
    return *cue;
  }

  // The program counter counts 16-bit words, not bytes: a jump to 2 gives 2.
  static uint32_t Pc(const Cue& cue) { return LoadBe32(CueState(cue) + kCuePcOffset); }
  static uint32_t Depth(const Cue& cue) { return LoadBe32(CueState(cue) + kCueDepthOffset); }
  static uint8_t Byte(const Cue& cue, uint32_t offset) { return CueState(cue)[offset]; }
  static bool Requested(const Cue& cue) { return Byte(cue, kCuePlayRequestOffset) == 1; }
  // Cues run in index order, so a cue can start a later one within the same pass.
  void UpdateAll() {
    for (Cue* cue : bank_.cues) {
      UpdateCue(*cue, kEpsilon);
    }
  }

  PagePool pool_;
  SoundBank bank_{pool_};
  TriggerLog* log_;
};

// Compare needs two values and finds one, so the program fails at word 2. A failed cue goes back
// to word 0 with an empty stack but keeps its play request, which is why the second update ends
// the same way. The jump's target, word 5, is the End.
TEST_F(CueProgramTest, AnUnderflowingCompareRewindsTheCueWhichRunsAgainNextUpdate) {
  // PushValue 5, Compare, JumpIfGreater 5, End.
  const uint8_t bytes[] = {0x10, 0x01, 0x00, 0x05, 0x13, 0x00, 0x11, 0x03, 0x00, 0x05, 0x00, 0x00};
  std::vector<uint16_t> words;
  for (size_t i = 0; i < sizeof(bytes); i += 2) {
    words.push_back(LoadBe16(bytes + i));
  }
  Cue& cue = AddCue(words);
  TriggerCue(cue);
  for (int update = 0; update < 2; ++update) {
    UpdateCue(cue, kEpsilon);  // a Compare that passed would have reached End
    EXPECT_EQ(Pc(cue), 0u);
    EXPECT_EQ(Depth(cue), 0u);
    EXPECT_TRUE(Requested(cue));
  }
}

TEST_F(CueProgramTest, AStackOfNHoldsNMinusOneValues) {
  for (uint32_t n : {0u, 1u, 3u}) {
    SCOPED_TRACE(n);
    // Three pushes are one more than the largest n allows, so the loop below stops at a push that
    // fails and does not get as far as End.
    Cue& cue = AddCue({0x1001, 4, 0x1001, 4, 0x1001, 4, 0x0000}, 0, n);
    TriggerCue(cue);
    uint32_t pushed = 0;
    while (RunCue(cue, kEpsilon)) {
      ++pushed;
    }
    // n is unsigned, so 0 is handled apart before n - 1 can wrap round to 4294967295.
    EXPECT_EQ(pushed, n == 0 ? 0 : n - 1);
  }
}

TEST_F(CueProgramTest, CompareSetsFlagsFromTheTopAgainstTheValueBelow) {
  struct Case {
    float below, top;
    uint8_t greater, less, equal;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Greater and less are exact while equal has the tolerance, so 1.00005 over 1.0 sets both
  // greater and equal: the gap of 0.00005 is within 0.0001. 1.0002 is outside it, and a NaN sets
  // no flag.
  const Case cases[] = {
      {1.0f, 2.0f, 1, 0, 0},    {2.0f, 1.0f, 0, 1, 0}, {1.0f, 1.00005f, 1, 0, 1},
      {1.0f, 1.0002f, 1, 0, 0}, {1.0f, 1.0f, 0, 0, 1}, {nan, 1.0f, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.top);
    Cue& cue = AddCue({0x1300, 0x1300, 0x0000});
    // The stack is filled directly because no node of the fixture answers these values. The depth
    // is the number of values held, and slot 0 is the bottom.
    StoreBe32(CueState(cue) + kCueDepthOffset, 2);
    cue.stack[0] = c.below;
    cue.stack[1] = c.top;
    // The program has two Compares in a row: the second works only if the first leaves both values
    // on the stack.
    for (int twice = 0; twice < 2; ++twice) {
      ASSERT_TRUE(RunCue(cue, kEpsilon));
      EXPECT_EQ(Byte(cue, kCueGreaterOffset), c.greater);
      EXPECT_EQ(Byte(cue, kCueLessOffset), c.less);
      EXPECT_EQ(Byte(cue, kCueEqualOffset), c.equal);
      EXPECT_EQ(Depth(cue), 2u);
    }
  }
}

TEST_F(CueProgramTest, JumpsStayInsideTheProgram) {
  Cue& last = AddCue({0x1100, 2, 0x0000});
  EXPECT_TRUE(RunCue(last, kEpsilon));
  EXPECT_EQ(Pc(last), 2u);
  // Target 3 equals the program's length, the first position outside it, so the jump itself fails.
  Cue& past = AddCue({0x1100, 3, 0x0000});
  EXPECT_FALSE(RunCue(past, kEpsilon));
  Cue& not_taken = AddCue({0x1310, 0x1102, 0, 0x0000});  // SetEqual, JumpIfNotEqual 0
  EXPECT_TRUE(RunCue(not_taken, kEpsilon) && RunCue(not_taken, kEpsilon));
  // SetEqual is one word and the jump two, so a jump not taken goes on at 1 + 2 = 3, past its
  // operand.
  EXPECT_EQ(Pc(not_taken), 3u);
}

TEST_F(CueProgramTest, StepsPerUpdateSpreadAProgramOverUpdates) {
  // Nine one-word steps at three per update leave the counter at 3, 6 and 9; the End is left for a
  // fourth update.
  std::vector<uint16_t> words(9, 0x1310);
  words.push_back(0x0000);
  Cue& cue = AddCue(words, 3);
  TriggerCue(cue);
  for (uint32_t update = 1; update <= 3; ++update) {
    UpdateCue(cue, kEpsilon);
    EXPECT_EQ(Pc(cue), 3 * update);
    EXPECT_TRUE(Requested(cue));
  }
  UpdateCue(cue, kEpsilon);
  EXPECT_FALSE(Requested(cue));
  EXPECT_EQ(Pc(cue), 0u);
}

TEST_F(CueProgramTest, EndStopsTheUpdateAndLeavesTheCueIdle) {
  // The 0x1311 behind the first End would set the greater flag, so a flag still at 0 shows that
  // nothing after End ran.
  Cue& cue = AddCue({0x1310, 0x0000, 0x1311, 0x0000});
  TriggerCue(cue);
  UpdateCue(cue, kEpsilon);
  EXPECT_FALSE(Requested(cue));
  EXPECT_EQ(Byte(cue, kCueGreaterOffset), 0);
  EXPECT_EQ(Pc(cue), 0u);
}

TEST_F(CueProgramTest, PlayCueOnItselfChangesNothingAndALaterCueStartsInTheSameUpdate) {
  // The first cue asks for itself, which is already playing, and then for cue 1, which UpdateAll
  // reaches later in the same pass.
  Cue& first = AddCue({0x1200, 0, 0x1200, 1, 0x0000});
  Cue& second = AddCue({0x1000, 2, 7, 0x0000});
  TriggerCue(first);
  UpdateAll();
  EXPECT_FALSE(Requested(first));
  EXPECT_FALSE(Requested(second));
  EXPECT_EQ(log_->ops, std::vector<uint16_t>{7});
}

TEST_F(CueProgramTest, ValuesMoveThroughTheStackIntoVariables) {
  // Push 2.0, Add 3.0, Multiply 2.0, Divide 3.0, PopToVariable 0, then 2.0 / 0.0 into it.
  Cue& cue = AddCue({0x1001, 4, 0x1301, 5, 0x1303, 4, 0x1304, 5, 0x1002, 0, 0x0000});
  TriggerCue(cue);
  UpdateCue(cue, kEpsilon);
  // (2 + 3) * 2 / 3, read back through the variable node whose slot the pop wrote.
  EXPECT_FLOAT_EQ(bank_.nodes[0]->GetValue(), 10.0f / 3.0f);
  Cue& divide = AddCue({0x1001, 4, 0x1304, 3, 0x1002, 0, 0x0000});
  TriggerCue(divide);
  UpdateCue(divide, kEpsilon);
  // Dividing by zero is no failed instruction: the infinity is stored like any other result.
  EXPECT_TRUE(std::isinf(bank_.nodes[0]->GetValue()));
}

TEST_F(CueProgramTest, BadWordsAndOperandsFailTheInstructionAndRewindTheCue) {
  const std::vector<std::vector<uint16_t>> programs = {
      {0x1201},                // invalid word
      {0x1305, 0x0000},        // between Divide and SetEqual
      {0x1001, 99},            // node beyond the table
      {0x1001, 0xFFFF},        // node -1
      {0x1001, 1},             // empty slot
      {0x1200, 7},             // cue beyond the table
      {0x1001, 4, 0x1002, 3},  // a constant has no variable
      {0x1001},                // operand beyond the end
      {0x1310},                // runs off the end
      {0x1003},                // pop of an empty stack
  };
  // Each pass adds a cue to the same bank, so there are six when the program with cue 7 runs. As
  // the eighth program or later, 7 would name a real cue and the program would fail only by
  // running off its end.
  for (const auto& words : programs) {
    SCOPED_TRACE(words[0]);
    Cue& cue = AddCue(words);
    TriggerCue(cue);
    for (int update = 0; update < 2; ++update) {
      UpdateCue(cue, kEpsilon);
      EXPECT_EQ(Pc(cue), 0u);
      EXPECT_EQ(Depth(cue), 0u);
      EXPECT_TRUE(Requested(cue));
    }
  }
  EXPECT_TRUE(log_->ops.empty());
}

TEST_F(CueProgramTest, AnEndlessLoopWithoutAStepLimitIsFailedAtTheCap) {
  Cue& cue = AddCue({0x1000, 2, 1, 0x1100, 0});
  TriggerCue(cue);
  UpdateCue(cue, kEpsilon);
  // One trip round the loop is two steps, the trigger and the jump, so half of the capped steps
  // are triggers.
  EXPECT_EQ(log_->ops.size(), kCueUnlimitedStepCap / 2);
  EXPECT_EQ(Pc(cue), 0u);
  EXPECT_TRUE(Requested(cue));
}

}  // namespace
}  // namespace starvane::sound
