// Cues: the named programs of a bank that the game plays by id. Playing only sets the cue's
// request byte; the bank update then runs the program a bounded number of instructions per
// update until it ends.
#pragma once

#include <cstdint>

namespace starvane::sound {

class SoundBank;

// The cue's 20-byte state in its bank's variable block, big-endian like the rest of it.
inline constexpr uint32_t kCueStateBytes = 20;
inline constexpr uint32_t kCueDepthOffset = 4;
inline constexpr uint32_t kCueStepsLeftOffset = 8;
inline constexpr uint32_t kCuePcOffset = 12;
inline constexpr uint32_t kCuePlayRequestOffset = 16;
inline constexpr uint32_t kCueGreaterOffset = 17;
inline constexpr uint32_t kCueLessOffset = 18;
inline constexpr uint32_t kCueEqualOffset = 19;
// A cue header: u32 name index, u32 steps per update, u32 stack size.
inline constexpr uint32_t kCueHeaderBytes = 12;
// Instructions one update runs of a cue without a step limit before it is failed, so a
// program that loops forever cannot stop the game.
inline constexpr uint32_t kCueUnlimitedStepCap = 4096;

struct Cue {
  SoundBank* bank = nullptr;
  uint32_t stateOffset = 0;
  char* name = nullptr;  // heap copy, or null
  uint32_t programBytes = 0;
  uint8_t* program = nullptr;  // 16-bit big-endian words
  uint32_t stackSize = 0;
  uint32_t stepsPerUpdate = 0;  // 0 = no limit
  float* stack = nullptr;       // stackSize slots
};

// Fills a fresh cue from its header data and program, its name from the string table of the
// chunk file the bank is parsed from, and sets up its state at `state_offset`.
void InitCue(Cue& cue, const uint8_t* header, const uint8_t* program, uint32_t program_bytes,
             SoundBank& bank, uint32_t state_offset);
// Frees the program, the stack and the name.
void DestroyCue(Cue& cue);

uint8_t* CueState(const Cue& cue);
void TriggerCue(Cue& cue);
// Rewinds the program; the request stays.
void ResetCue(Cue& cue);

// The per-update service: runs the program while it is requested, up to its steps.
void UpdateCue(Cue& cue, float compare_epsilon);
// Runs one instruction; false when it failed.
bool RunCue(Cue& cue, float compare_epsilon);

}  // namespace starvane::sound
