// SoundBank: one loaded bank: its node graph, cues, variable block, buses and the five
// emitters of 3-D sound. Built empty, filled by ParseSoundBank, destroyed only at shutdown.
#pragma once

#include <cstdint>

#include "console/kernel/critical_section.h"
#include "sound/banks/grow_array.h"
#include "sound/banks/page_pool.h"

namespace starvane {
struct SoundContext;
struct SubmixVoiceHolder;
}  // namespace starvane

namespace starvane::sound {

class ChunkFile;
class SoundNode;
struct Cue;

// The bank's fixed area at the start of the variable block; node slots and cue states follow.
inline constexpr uint32_t kBankFixedBytes = 384;
inline constexpr uint32_t kBankPitchBaseOffset = 328;
inline constexpr uint32_t kBankEmitterCount = 5;

// The bank flags, read by the positional submixes: a second voice per bus, and the variants
// of the main and the second effect chain.
inline constexpr uint32_t kBankTwoVoicesFlag = 0x10;
inline constexpr uint32_t kBankMainChainFlag = 0x08;
inline constexpr uint32_t kBankSecondChainFlag = 0x02;
inline constexpr uint32_t kBankFlagBits =
    kBankTwoVoicesFlag | kBankMainChainFlag | kBankSecondChainFlag;

// A bus: the bank-level submix voice its nodes route into. The bank makes only the first
// holder; a send that names the second finds none and stays in the master mix.
struct BankBus {
  SubmixVoiceHolder* first = nullptr;
  SubmixVoiceHolder* second = nullptr;
};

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
  BankBus* buses = nullptr;  // busCount entries once CreateBankVoices has run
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
  // From the header's optional words; the positional submixes read both.
  uint32_t flags = 0;
  const char* outputNodeName = nullptr;  // no bank names one
  char* secondLinkName = nullptr;        // node-pool copy: a node of the master bank, or null
};

// Every bank that exists, in the order they were made; the first is the master bank, whose
// nodes the second links of the others name. Null when there is none.
SoundBank* MasterSoundBank();

// Nodes (each destroyed with flag 1), cues, the owned variable block, the name and the bus
// voices; the bank is empty afterwards.
void DestroySoundBank(SoundBank& bank);

// The first cue or node of exactly this name (case-sensitive), -1 when none; an index above
// 32767 comes back negative.
int16_t FindCue(const SoundBank& bank, const char* name);
int16_t FindBankVariable(const SoundBank& bank, const char* name);
int16_t FindBankNode(const SoundBank& bank, const char* name);

// CreateVoices on every node, in index order, then one six-channel submix voice per bus at
// the bank's depth (0 while no group raised it).
void CreateBankVoices(SoundBank& bank);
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
