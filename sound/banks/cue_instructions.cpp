/*
 * Describes the cue instructions as one constant table and searches it by opcode word or by
 * mnemonic. Each row gives the operand words that follow the opcode and the effect on the stack,
 * so a reader of a program can step over an instruction and track the depth without running it.
 * The interpreter keeps its own switch and checks, so a change to an instruction has to be made in
 * both places.
 */
#include "sound/banks/cue_instructions.h"

namespace starvane::sound {
namespace {

// The rows hold only spans over these arrays, which therefore need static storage.
constexpr CueOperand kNodeOnly[] = {CueOperand::kNode};
constexpr CueOperand kNodeArgument[] = {CueOperand::kNode, CueOperand::kArgument};
constexpr CueOperand kTargetOnly[] = {CueOperand::kTarget};
constexpr CueOperand kCueOnly[] = {CueOperand::kCue};

constexpr std::span<const CueOperand> kNoOperands{};

// An instruction's length is one word plus its operands: TriggerNode takes three, Pop one. Compare
// needs two values but changes the depth by 0 because it leaves both in place; Add needs one, as
// its other operand comes from the node.
constexpr CueInstruction kInstructions[] = {
    {CueOp::kEnd, "End", kNoOperands, 0, 0},
    {CueOp::kTriggerNode, "TriggerNode", kNodeArgument, 0, 0},
    {CueOp::kPushValue, "PushValue", kNodeOnly, 0, 1},
    {CueOp::kPopToVariable, "PopToVariable", kNodeOnly, 1, -1},
    {CueOp::kPop, "Pop", kNoOperands, 1, -1},
    {CueOp::kJump, "Jump", kTargetOnly, 0, 0},
    {CueOp::kJumpIfEqual, "JumpIfEqual", kTargetOnly, 0, 0},
    {CueOp::kJumpIfNotEqual, "JumpIfNotEqual", kTargetOnly, 0, 0},
    {CueOp::kJumpIfGreater, "JumpIfGreater", kTargetOnly, 0, 0},
    {CueOp::kJumpIfNotGreater, "JumpIfNotGreater", kTargetOnly, 0, 0},
    {CueOp::kJumpIfLess, "JumpIfLess", kTargetOnly, 0, 0},
    {CueOp::kJumpIfNotLess, "JumpIfNotLess", kTargetOnly, 0, 0},
    {CueOp::kPlayCue, "PlayCue", kCueOnly, 0, 0},
    {CueOp::kStopCue, "StopCue", kNoOperands, 0, 0},
    {CueOp::kCompare, "Compare", kNoOperands, 2, 0},
    {CueOp::kAdd, "Add", kNodeOnly, 1, 0},
    {CueOp::kSubtract, "Subtract", kNodeOnly, 1, 0},
    {CueOp::kMultiply, "Multiply", kNodeOnly, 1, 0},
    {CueOp::kDivide, "Divide", kNodeOnly, 1, 0},
    {CueOp::kSetEqual, "SetEqual", kNoOperands, 0, 0},
    {CueOp::kSetGreater, "SetGreater", kNoOperands, 0, 0},
    {CueOp::kSetLess, "SetLess", kNoOperands, 0, 0},
    {CueOp::kClearEqual, "ClearEqual", kNoOperands, 0, 0},
    {CueOp::kClearGreater, "ClearGreater", kNoOperands, 0, 0},
    {CueOp::kClearLess, "ClearLess", kNoOperands, 0, 0},
};

}  // namespace

std::span<const CueInstruction> CueInstructions() {
  return kInstructions;
}

// Returns a pointer into the constant table, valid for the whole run, or null for a word with no
// row, such as 0x1201.
const CueInstruction* FindCueInstruction(uint16_t word) {
  for (const CueInstruction& instruction : kInstructions) {
    if (static_cast<uint16_t>(instruction.op) == word) {
      return &instruction;
    }
  }
  return nullptr;
}

// The match is exact and case-sensitive, so "jump" does not find "Jump".
const CueInstruction* FindCueInstruction(std::string_view mnemonic) {
  for (const CueInstruction& instruction : kInstructions) {
    if (instruction.mnemonic == mnemonic) {
      return &instruction;
    }
  }
  return nullptr;
}

}  // namespace starvane::sound
