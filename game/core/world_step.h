// The world step of a frame: the first mode's objects and the second mode's world, the
// camera, the attract mode behind the front end, score and achievement bookkeeping, the
// ship's respawn, the grid worker's start, particles and floating texts, and the sound
// variables that follow pause and volumes. While paused only the sound variables are set.
#pragma once

#include "game/core/title_data.h"

namespace starvane {

struct WorldTuning {
  float attractSpreadX = 0.0f;  // background attractors appear within this of the centre
  float attractSpreadY = 0.0f;
  float attractBurstSpeed = 0.0f;
  float respawnDelay = 0.0f;  // from a game's start, or a lost life, to the ship
};
WorldTuning BindWorldTuning(const TitleData& data);
void SetWorldTuning(const WorldTuning& tuning);

void UpdateGame();
// A fresh first-mode world; the ship appears once the respawn delay has run out.
void StartGameA();

}  // namespace starvane
