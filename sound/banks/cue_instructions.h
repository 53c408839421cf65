// The instruction set of cue programs: 16-bit big-endian words, the high byte the family
// (0x10 node and stack, 0x11 jumps, 0x12 cue control, 0x13 comparison, arithmetic and
// flags), each followed by its operand words.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace starvane::sound {

enum class CueOp : uint16_t {
  kEnd = 0x0000,
  kTriggerNode = 0x1000,
  kPushValue = 0x1001,
  kPopToVariable = 0x1002,
  kPop = 0x1003,
  kJump = 0x1100,
  kJumpIfEqual = 0x1101,
  kJumpIfNotEqual = 0x1102,
  kJumpIfGreater = 0x1103,
  kJumpIfNotGreater = 0x1104,
  kJumpIfLess = 0x1105,
  kJumpIfNotLess = 0x1106,
  kPlayCue = 0x1200,
  kStopCue = 0x1202,
  kCompare = 0x1300,
  kAdd = 0x1301,
  kSubtract = 0x1302,
  kMultiply = 0x1303,
  kDivide = 0x1304,
  kSetEqual = 0x1310,
  kSetGreater = 0x1311,
  kSetLess = 0x1312,
  kClearEqual = 0x1314,
  kClearGreater = 0x1315,
  kClearLess = 0x1316,
};

enum class CueOperand : uint8_t {
  kNode,      // i16 node-table index
  kCue,       // i16 cue-table index
  kTarget,    // u16 word index into the program
  kArgument,  // u16 value
};

struct CueInstruction {
  CueOp op;
  std::string_view mnemonic;
  std::span<const CueOperand> operands;
  // Values the instruction needs on the stack, and how it changes the depth.
  uint8_t needs;
  int8_t depth_change;
};

std::span<const CueInstruction> CueInstructions();
const CueInstruction* FindCueInstruction(uint16_t word);
const CueInstruction* FindCueInstruction(std::string_view mnemonic);

inline bool IsJump(CueOp op) {
  return (static_cast<uint16_t>(op) >> 8) == 0x11;
}

}  // namespace starvane::sound
