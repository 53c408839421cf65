// The game's id tables: bound once by name, then playing a cue or setting a variable is one
// table lookup and one store into the bank's variable block, read by the bank's next update
// on this thread, so no lock.
#include "kiln/logging/logging.h"
#include "sound/banks/big_endian.h"
#include "sound/banks/cue.h"
#include "sound/banks/sound_bank.h"
#include "sound/banks/sound_node.h"
#include "sound/engine/sound_system.h"
#include "sound/engine/sound_system_state.h"

namespace starvane {
namespace {

// Gives -1 for ids outside the table as well as for unbound entries, so callers need only one
// test.
template <size_t N>
int16_t TableEntry(const std::array<int16_t, N>& table, int32_t id) {
  return id < 0 || static_cast<uint32_t>(id) >= N ? int16_t{-1} : table[id];
}

// A missing bank, an unbound id or an empty cue entry makes this do nothing, so game code may call
// it without checking.
void PlayCue(sound::SoundBank* bank, int32_t id) {
  if (bank == nullptr) {
    return;
  }
  const int16_t index = TableEntry(SoundSystem().cueIds, id);
  if (index < 0 || static_cast<uint32_t>(index) >= bank->cues.count) {
    return;
  }
  if (sound::Cue* cue = bank->cues[static_cast<uint32_t>(index)]) {
    sound::TriggerCue(*cue);
  }
}

// Only stores the value, so of several calls before the bank's next update the last one wins. A
// node without a variable slot is skipped.
void SetVariable(sound::SoundBank* bank, int32_t id, float value) {
  if (bank == nullptr) {
    return;
  }
  const int16_t index = TableEntry(SoundSystem().variableIds, id);
  if (index == -1) {
    return;
  }
  sound::SoundNode* node = sound::BankNode(*bank, index);
  if (uint8_t* slot = node == nullptr ? nullptr : node->GetVariableSlot()) {
    sound::StoreBeFloat(slot, value);
  }
}

template <size_t N>
uint32_t Bound(const std::array<int16_t, N>& table) {
  uint32_t bound = 0;
  for (int16_t entry : table) {
    bound += entry != -1 ? 1 : 0;
  }
  return bound;
}

}  // namespace

// Needs the banks to be built first; without a primary bank it leaves both tables as they are.
// Both banks share each table, split by id, and an entry is an index into the bank it was looked
// up in. Run it again if a bank is replaced.
void ResolveCueNames() {
  SoundSystemState& system = SoundSystem();
  if (system.primaryBank == nullptr) {
    return;
  }
  const sound::SoundIdNames& names = system.tuning.names;
  for (uint32_t id = 0; id < sound::kSoundCueIds; ++id) {
    const sound::SoundBank& bank =
        id < kFirstSecondaryCueId ? *system.primaryBank : *system.secondaryBank;
    system.cueIds[id] = sound::FindCue(bank, names.cues[id].c_str());
  }
  for (uint32_t id = 0; id < sound::kSoundVariableIds; ++id) {
    const sound::SoundBank& bank =
        id < kFirstSecondaryVariableId ? *system.primaryBank : *system.secondaryBank;
    system.variableIds[id] = sound::FindBankVariable(bank, names.variables[id].c_str());
  }
  KILN_LOG_INFO(KILN_LOG_CATEGORY("sound"), "Sound ids bound: {} of {} cues, {} of {} variables",
                Bound(system.cueIds), sound::kSoundCueIds, Bound(system.variableIds),
                sound::kSoundVariableIds);
}

// Does not check which bank the id was bound in, so pass only ids below kFirstSecondaryCueId.
void PlayPrimaryCue(int32_t id) {
  PlayCue(SoundSystem().primaryBank, id);
}

void PlaySecondaryCue(int32_t id) {
  PlayCue(SoundSystem().secondaryBank, id);
}

void SetPrimaryCueParam(int32_t id, float value) {
  SetVariable(SoundSystem().primaryBank, id, value);
}

void SetSecondaryCueParam(int32_t id, float value) {
  SetVariable(SoundSystem().secondaryBank, id, value);
}

// Compares the raw flag, so repeating the same value does not restart the music, while 1 followed
// by 2 would trigger the cue again.
void SetGameMusic(uint8_t inGame) {
  SoundSystemState& system = SoundSystem();
  if (inGame == system.inGameMusicFlag) {
    return;
  }
  PlayPrimaryCue(inGame != 0 ? kInGameMusicCue : kFrontEndMusicCue);
  // Set even when the cue could not be played, so the same request is not tried again.
  system.inGameMusicFlag = inGame;
}

}  // namespace starvane
