// The sound engine as the game plays it: start-up, cues and variables by game sound id,
// the music choice, the looping-sound owner slots and the per-frame bank update. Every
// call runs on the game's main thread.
#pragma once

#include <cstdint>

#include "game/core/owner_slots.h"

namespace starvane {

// Initialises the sound engine and starts the sound thread.
void StartSoundThread();
// Loads the wave banks and builds the two sound banks; keeps the sound lock.
void InitSoundSystem();
// Resolves the cue and variable names into the game's id tables.
void ResolveCueNames();
// Creates the banks' voices and outputs and releases the sound lock.
void StartSoundBanks();
// Frees all five looping-sound owner slots.
void ResetSoundOwnerSlots();

// Plays the cue of game sound `id` (0..37 primary, 38..62 secondary) on its bank; an id
// without a cue, or outside its table, does nothing.
void PlayPrimaryCue(int32_t id);
void PlaySecondaryCue(int32_t id);
// Sets the sound variable of game variable `id` (0..9 primary, 10..17 secondary); an id
// without one, or outside its table, does nothing.
void SetPrimaryCueParam(int32_t id, float value);
void SetSecondaryCueParam(int32_t id, float value);
// On a change of the flag plays the in-game (1) or front-end (0) music cue.
void SetGameMusic(uint8_t inGame);

// Claims an owner slot for this frame: the slot `key` (the owner's address) already holds,
// else a free one, else the first held at a lower `value`; otherwise none this frame. Key 0
// is never an owner.
void ClaimSoundOwnerSlot(OwnerKey key, int32_t value);
// Frees the owner slots not claimed this frame and sets the looping-sound variables.
void UpdateSoundOwnerSlots();
// Sets the Hopper count variable and updates both banks under the sound lock.
void UpdateSoundBanks();

}  // namespace starvane
