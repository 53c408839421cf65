// The per-frame update of a bank and its last start-up step, the output set-up.
#pragma once

#include <cstdint>

#include "sound/banks/sound_bank.h"

namespace starvane::sound {

// Under the bank lock: feeds the update variable, refreshes the pitch base, updates the
// update-list nodes and every cue, and adds the bank's running voices to `voice_total`.
void UpdateSoundBank(SoundBank& bank, float compare_epsilon, uint32_t* voice_total);
// With a listener context, the pitch base at block offset 328 goes back to 1.0.
void RefreshPitchBase(SoundBank& bank);
// Binds the update and setup variables by name, writes the setup value, runs SetupOutputs
// on every node and releases the lock a successful parse left held (`parsed`).
void SetupBankOutputs(SoundBank& bank, const char* update_variable, const char* setup_variable,
                      bool parsed);

}  // namespace starvane::sound
