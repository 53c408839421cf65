// The sound engine as the game plays it: cues and variables by game sound id, and the
// music choice.
#pragma once

#include <cstdint>

namespace starvane {

// Plays the primary bank's cue of game sound `id`; an id without a cue does nothing.
void PlayPrimaryCue(int32_t id);
// On a change of the flag plays the in-game (1) or front-end (0) music cue.
void SetGameMusic(uint8_t inGame);

}  // namespace starvane
