/*
 * Runs a bank's frame under its lock: the update value goes into its variable first, and the nodes
 * and then the cues are updated after it. Output set-up has to come before that, because it looks
 * up both variable indexes by name, with -1 meaning no such variable. Both paths store variables
 * as big-endian floats in the slot the node hands out.
 */
#include "sound/banks/bank_update.h"

#include "sound/banks/big_endian.h"
#include "sound/banks/cue.h"
#include "sound/banks/sound_node.h"

namespace starvane::sound {
namespace {

// An index with no node, or a node without a variable slot, is ignored.
void WriteVariable(SoundBank& bank, int16_t index, float value) {
  SoundNode* node = BankNode(bank, index);
  if (uint8_t* slot = node == nullptr ? nullptr : node->GetVariableSlot()) {
    StoreBeFloat(slot, value);
  }
}

}  // namespace

void UpdateSoundBank(SoundBank& bank, float compare_epsilon, uint32_t* voice_total) {
  console::kernel::RtlEnterCriticalSection(&bank.lock);
  // The count is rebuilt in this pass; a leftover value would be added to the caller's total
  // again.
  bank.voiceCount = 0;
  if (bank.updateVariable != -1) {
    WriteVariable(bank, bank.updateVariable, bank.updateValue);
  }
  RefreshPitchBase(bank);
  for (SoundNode* node : bank.updateList) {
    node->Update();
  }
  for (Cue* cue : bank.cues) {
    if (cue != nullptr) {
      UpdateCue(*cue, compare_epsilon);
    }
  }
  *voice_total += bank.voiceCount;
  console::kernel::RtlLeaveCriticalSection(&bank.lock);
}

void RefreshPitchBase(SoundBank& bank) {
  if (bank.context != nullptr && bank.emitterBlock != nullptr) {
    StoreBeFloat(bank.emitterBlock + kBankPitchBaseOffset, 1.0f);
  }
}

void SetupBankOutputs(SoundBank& bank, const char* update_variable, const char* setup_variable,
                      bool parsed) {
  bank.updateVariable = FindBankVariable(bank, update_variable);
  bank.setupVariable = FindBankVariable(bank, setup_variable);
  if (bank.setupVariable != -1) {
    WriteVariable(bank, bank.setupVariable, static_cast<float>(bank.setupValue));
  }
  for (SoundNode* node : bank.nodes) {
    if (node != nullptr) {
      node->SetupOutputs();
    }
  }
  // Held since parsing, so an update on another thread cannot enter before the nodes have their
  // outputs.
  if (parsed) {
    console::kernel::RtlLeaveCriticalSection(&bank.lock);
  }
}

}  // namespace starvane::sound
