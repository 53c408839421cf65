/*
 * Runs small word-coded programs one instruction at a time against state kept as big-endian bytes
 * in the bank's variable block. InitCue must come first, since it sets the bank pointer that state
 * access goes through. TriggerCue only raises the request byte; UpdateCue then loops over RunCue,
 * which builds a Machine for a single Step, so pc, depth and flags pass from step to step through
 * the block alone, while the pushed values lie in the cue's own stack. An end instruction drops
 * the request; a failed one rewinds the program and leaves the request raised.
 */
#include "sound/banks/cue.h"

#include <cmath>
#include <cstring>

#include "sound/banks/big_endian.h"
#include "sound/banks/cue_instructions.h"
#include "sound/banks/file_stream.h"
#include "sound/banks/sound_bank.h"
#include "sound/banks/sound_node.h"

namespace starvane::sound {
namespace {

// The running program's view of its state; every read of the program is bounded by its
// word count, so a bad operand or a missing end fails the instruction.
class Machine {
 public:
  Machine(Cue& cue, float epsilon) : cue_(cue), state_(CueState(cue)), epsilon_(epsilon) {}

  // Operand words are fetched in order, so after a good step pc stands at the next instruction or
  // at a jump's target. A false return can leave pc and depth already moved; UpdateCue answers it
  // with ResetCue.
  bool Step() {
    uint16_t word;
    if (!Fetch(&word)) {
      return false;
    }
    switch (static_cast<CueOp>(word)) {
      // ResetCue leaves the request alone, so it is cleared here. Returning true lets UpdateCue
      // count a good step and leave its loop on the cleared byte.
      case CueOp::kEnd:
      case CueOp::kStopCue:
        ResetCue(cue_);
        state_[kCuePlayRequestOffset] = 0;
        return true;
      case CueOp::kTriggerNode: {
        SoundNode* node;
        uint16_t argument;
        if (!FetchNode(&node) || !Fetch(&argument)) {
          return false;
        }
        node->Trigger(argument);
        return true;
      }
      case CueOp::kPushValue: {
        SoundNode* node;
        if (!FetchNode(&node)) {
          return false;
        }
        const uint32_t depth = Depth() + 1;
        SetDepth(depth);
        // The new depth must stay below stackSize: with 4 slots three values fit and the fourth
        // push fails.
        if (depth >= cue_.stackSize) {
          return false;
        }
        cue_.stack[depth - 1] = node->GetValue();
        return true;
      }
      case CueOp::kPopToVariable: {
        SoundNode* node;
        if (!FetchNode(&node) || Depth() < 1) {
          return false;
        }
        uint8_t* slot = node->GetVariableSlot();
        // A node without a slot fails the step with the value still on the stack.
        if (slot == nullptr) {
          return false;
        }
        StoreBeFloat(slot, cue_.stack[Depth() - 1]);  // the block is big-endian
        SetDepth(Depth() - 1);
        return true;
      }
      case CueOp::kPop:
        if (Depth() < 1) {
          return false;
        }
        SetDepth(Depth() - 1);
        return true;
      case CueOp::kJump:
        return Jump(true);
      case CueOp::kJumpIfEqual:
        return Jump(state_[kCueEqualOffset] == 1);
      case CueOp::kJumpIfNotEqual:
        return Jump(state_[kCueEqualOffset] == 0);
      case CueOp::kJumpIfGreater:
        return Jump(state_[kCueGreaterOffset] == 1);
      case CueOp::kJumpIfNotGreater:
        return Jump(state_[kCueGreaterOffset] == 0);
      case CueOp::kJumpIfLess:
        return Jump(state_[kCueLessOffset] == 1);
      case CueOp::kJumpIfNotLess:
        return Jump(state_[kCueLessOffset] == 0);
      case CueOp::kPlayCue: {
        uint16_t index;
        if (!Fetch(&index)) {
          return false;
        }
        // Read as signed, 0xFFFF becomes -1 and fails the range test.
        const auto i = static_cast<int16_t>(index);
        const SoundBank& bank = *cue_.bank;
        if (i < 0 || static_cast<uint32_t>(i) >= bank.cues.count || bank.cues[i] == nullptr) {
          return false;
        }
        // Only the request byte of the other cue is set. Its program runs in its own UpdateCue, so
        // cues that play each other do not recurse.
        TriggerCue(*bank.cues[i]);
        return true;
      }
      case CueOp::kCompare: {
        if (Depth() < 2) {
          return false;
        }
        // Both values stay on the stack. The top is the left side: pushing 2 and then 5 sets
        // greater. Equality has its own tolerance, so with an epsilon of 0.01 a top of 1.005 over
        // 1.0 sets greater and equal together.
        const float top = cue_.stack[Depth() - 1];
        const float below = cue_.stack[Depth() - 2];
        state_[kCueGreaterOffset] = top > below ? 1 : 0;
        state_[kCueLessOffset] = top < below ? 1 : 0;
        state_[kCueEqualOffset] = std::fabs(below - top) < epsilon_ ? 1 : 0;
        return true;
      }
      case CueOp::kAdd:
      case CueOp::kSubtract:
      case CueOp::kMultiply:
      case CueOp::kDivide:
        return Arithmetic(static_cast<CueOp>(word));
      // Each of these changes one flag and keeps the other two until a comparison or a reset
      // rewrites them.
      case CueOp::kSetEqual:
        state_[kCueEqualOffset] = 1;
        return true;
      case CueOp::kSetGreater:
        state_[kCueGreaterOffset] = 1;
        return true;
      case CueOp::kSetLess:
        state_[kCueLessOffset] = 1;
        return true;
      case CueOp::kClearEqual:
        state_[kCueEqualOffset] = 0;
        return true;
      case CueOp::kClearGreater:
        state_[kCueGreaterOffset] = 0;
        return true;
      case CueOp::kClearLess:
        state_[kCueLessOffset] = 0;
        return true;
    }
    return false;
  }

 private:
  // The pc counts 16-bit words, so an odd last byte is out of reach: 7 bytes give 3 words.
  uint32_t Words() const { return cue_.programBytes / 2; }
  uint32_t Pc() const { return LoadBe32(state_ + kCuePcOffset); }
  void SetPc(uint32_t pc) { StoreBe32(state_ + kCuePcOffset, pc); }
  uint32_t Depth() const { return LoadBe32(state_ + kCueDepthOffset); }
  void SetDepth(uint32_t depth) { StoreBe32(state_ + kCueDepthOffset, depth); }

  // The word at pc, pc moving past it.
  bool Fetch(uint16_t* word) {
    const uint32_t pc = Pc();
    if (pc >= Words()) {
      return false;
    }
    *word = LoadBe16(cue_.program + 2 * pc);
    SetPc(pc + 1);
    return true;
  }

  bool FetchNode(SoundNode** node) {
    uint16_t index;
    if (!Fetch(&index)) {
      return false;
    }
    *node = BankNode(*cue_.bank, static_cast<int16_t>(index));
    return *node != nullptr;
  }

  // The target is fetched even when the jump is not taken, or pc would stop on it and run it as an
  // instruction. Targets are absolute word indexes, so 3 means byte 6, and one out of range fails
  // only when the jump is taken.
  bool Jump(bool taken) {
    uint16_t target;
    if (!Fetch(&target)) {
      return false;
    }
    if (!taken) {
      return true;
    }
    if (target >= Words()) {
      return false;
    }
    SetPc(target);
    return true;
  }

  // The node's value is the right operand and the result replaces the top, so the depth stays: a
  // top of 6 and a node value of 2 leave 4 after kSubtract and 3 after kDivide.
  bool Arithmetic(CueOp op) {
    SoundNode* node;
    if (!FetchNode(&node) || Depth() < 1) {
      return false;
    }
    const double value = node->GetValue();
    float& top = cue_.stack[Depth() - 1];
    const double t = top;
    switch (op) {
      case CueOp::kAdd:
        top = static_cast<float>(t + value);
        break;
      case CueOp::kSubtract:
        top = static_cast<float>(t - value);
        break;
      case CueOp::kMultiply:
        top = static_cast<float>(t * value);
        break;
      default:
        top = static_cast<float>(t / value);
        break;
    }
    return true;
  }

  Cue& cue_;
  uint8_t* state_;
  float epsilon_;
};

}  // namespace

void InitCue(Cue& cue, const uint8_t* header, const uint8_t* program, uint32_t program_bytes,
             SoundBank& bank, uint32_t state_offset) {
  cue.stateOffset = state_offset;
  cue.programBytes = program_bytes;
  cue.bank = &bank;
  // An empty program still gets a one-byte block; its word count is 0, so the first fetch fails.
  cue.program = new uint8_t[program_bytes == 0 ? 1 : program_bytes];
  std::memcpy(cue.program, program, program_bytes);
  const uint32_t name_index = LoadBe32(header);
  // Without a chunk file, or with an index past its strings, the name keeps the null of a fresh
  // cue.
  if (bank.chunkFile != nullptr && name_index < bank.chunkFile->names().count()) {
    const char* text = GetTableString(bank.chunkFile->names(), name_index);
    const size_t bytes = std::strlen(text) + 1;
    cue.name = new char[bytes];
    std::memcpy(cue.name, text, bytes);
  }
  cue.stepsPerUpdate = LoadBe32(header + 4);
  cue.stackSize = LoadBe32(header + 8);
  cue.stack = new float[cue.stackSize == 0 ? 1 : cue.stackSize]();
  // Zeroing clears the request too, so a new cue is idle at word 0 with an empty stack.
  std::memset(CueState(cue), 0, kCueStateBytes);
  StoreBe32(CueState(cue) + kCueStepsLeftOffset, cue.stepsPerUpdate);
}

void DestroyCue(Cue& cue) {
  delete[] cue.program;
  cue.program = nullptr;
  delete[] cue.stack;
  cue.stack = nullptr;
  delete[] cue.name;
  cue.name = nullptr;
}

uint8_t* CueState(const Cue& cue) {
  return cue.bank->variableBlock + cue.stateOffset;
}

// Nothing is rewound here, so triggering a cue that is already running does not restart it.
void TriggerCue(Cue& cue) {
  CueState(cue)[kCuePlayRequestOffset] = 1;
}

void ResetCue(Cue& cue) {
  uint8_t* state = CueState(cue);
  StoreBe32(state + kCueStepsLeftOffset, cue.stepsPerUpdate);
  StoreBe32(state + kCuePcOffset, 0);
  StoreBe32(state + kCueDepthOffset, 0);
  state[kCueGreaterOffset] = 0;
  state[kCueLessOffset] = 0;
  state[kCueEqualOffset] = 0;
}

bool RunCue(Cue& cue, float compare_epsilon) {
  return Machine(cue, compare_epsilon).Step();
}

// A program longer than its limit is spread over updates: with 3 steps per update, five
// instructions run as three and then two, resuming from the stored pc.
void UpdateCue(Cue& cue, float compare_epsilon) {
  uint8_t* state = CueState(cue);
  bool result = false;
  uint32_t run = 0;
  while (state[kCuePlayRequestOffset] == 1) {
    if (cue.stepsPerUpdate != 0 && LoadBe32(state + kCueStepsLeftOffset) == 0) {
      break;
    }
    // Failing at the cap rewinds the program, and the raised request starts it again at the next
    // update.
    if (cue.stepsPerUpdate == 0 && run == kCueUnlimitedStepCap) {
      result = false;
      break;
    }
    result = RunCue(cue, compare_epsilon);
    ++run;
    if (!result) {
      break;
    }
    if (cue.stepsPerUpdate != 0) {
      StoreBe32(state + kCueStepsLeftOffset, LoadBe32(state + kCueStepsLeftOffset) - 1);
    }
  }
  // Reached with true when the budget ran out or the program ended; either way only the budget is
  // refilled, so pc survives. An idle cue never enters the loop and is reset at each update.
  if (result) {
    StoreBe32(state + kCueStepsLeftOffset, cue.stepsPerUpdate);
  } else {
    ResetCue(cue);
  }
}

}  // namespace starvane::sound
