// The sound engine as the game plays it: start-up, cues and variables by game sound id,
// the music choice, the looping-sound owner slots and the per-frame bank update.
#pragma once

#include <cstdint>

namespace starvane {

// Initialises the sound engine and starts the sound thread.
void StartSoundThread();
// Loads the wave banks and builds the two sound banks; keeps the sound lock.
void InitSoundSystem();
// Resolves the cue and variable names into the game's id tables.
void ResolveCueNames();
// Creates the banks' voices and outputs and releases the sound lock.
void StartSoundBanks();
// Clears the five looping-sound owner slots.
void ClearSoundOwnerSlots();

// Plays the cue of game sound `id` on the primary or the secondary bank; an id without a
// cue does nothing.
void PlayPrimaryCue(int32_t id);
void PlaySecondaryCue(int32_t id);
// Sets the bank's sound variable of game variable `id`; an id without one does nothing.
void SetPrimaryCueParam(int32_t id, float value);
void SetSecondaryCueParam(int32_t id, float value);
// On a change of the flag plays the in-game (1) or front-end (0) music cue.
void SetGameMusic(uint8_t inGame);

// Claims a looping-sound owner slot for the owner (`ownerKey`, compared only for
// equality) with `value` for this frame: its own slot, a free one, or one of lower value.
void ClaimSoundOwnerSlot(uintptr_t ownerKey, int32_t value);
// Frees the owner slots not claimed this frame and sets the looping-sound variables.
void UpdateSoundOwnerSlots();
// Updates both banks under the sound lock.
void UpdateSoundBanks();

}  // namespace starvane
