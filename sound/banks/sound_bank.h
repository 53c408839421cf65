// SoundBank: one loaded bank: its node graph, cues, variable block, buses and the five
// emitters of 3-D sound. Built empty, filled by ParseSoundBank, destroyed only at shutdown.
#pragma once

#include <cstdint>

#include "console/kernel/critical_section.h"
#include "sound/banks/grow_array.h"
#include "sound/banks/page_pool.h"

namespace starvane::sound {

class ChunkFile;
class SoundNode;
struct Cue;
struct SoundContext;

// The bank's fixed area at the start of the variable block; node slots and cue states follow.
inline constexpr uint32_t kBankFixedBytes = 384;
inline constexpr uint32_t kBankPitchBaseOffset = 328;
inline constexpr uint32_t kBankEmitterCount = 5;

struct SoundEmitter {
  float transform[16];  // row-major, translation in the last row
  float vector[3];
  float levels[3];
};

class SoundBank {
 public:
  // Nodes and the bank's name come from `pool`, which outlives the bank.
  explicit SoundBank(PagePool& pool);
  virtual ~SoundBank();
  SoundBank(const SoundBank&) = delete;
  SoundBank& operator=(const SoundBank&) = delete;

  PagePool& pool;
  console::kernel::CriticalSection lock;
  uint32_t blockNotOwned = 0;
  SoundContext* context = nullptr;
  uint8_t* emitterBlock = nullptr;
  ChunkFile* chunkFile = nullptr;  // set only while the bank is parsed
  uint32_t use3DCount = 0;
  int32_t depth = -1;
  uint32_t busCount = 0;
  uint32_t voiceCount = 0;
  uint32_t setupValue = 0;
  int16_t updateVariable = -1;
  int16_t setupVariable = -1;
  float updateValue = 0.0f;
  GrowArray<SoundNode*> nodes{1};
  GrowArray<Cue*> cues{1};
  GrowArray<SoundNode*> updateList{1};
  uint32_t variableBlockSize = 0;
  uint8_t* variableBlock = nullptr;
  SoundEmitter emitters[kBankEmitterCount];
  float level = 1.0f;
  char* name = nullptr;  // node-pool copy, or null
};

// Nodes (each destroyed with flag 1), cues, the owned variable block and the name; the bank
// is empty afterwards.
void DestroySoundBank(SoundBank& bank);

// The first cue or node of exactly this name (case-sensitive), -1 when none; an index above
// 32767 comes back negative.
int16_t FindCue(const SoundBank& bank, const char* name);
int16_t FindBankVariable(const SoundBank& bank, const char* name);

// Start on every node, in index order.
void StartBankVariables(SoundBank& bank);
// Raises the submix depth of the bank's buses to at least d.
void EnsureBankDepth(SoundBank& bank, int32_t d);

// Node `index` of the table; null for -1, an index out of range or an empty slot.
SoundNode* BankNode(const SoundBank& bank, int32_t index);
// The value of node `index`; 0.0 where BankNode gives null.
float ChildValue(const SoundBank& bank, int32_t index);
// The node's bytes of the variable block.
inline uint8_t* VariableSlot(const SoundBank& bank, uint32_t offset) {
  return bank.variableBlock + offset;
}
// The node-pool copy of string `index` of the chunk file the bank is being parsed from;
// null for an index the file does not hold.
char* LoadNodeName(const SoundBank& bank, uint32_t index);

}  // namespace starvane::sound
