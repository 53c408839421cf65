// The spawn director: once per world step of a first-mode game it decides what enters the
// arena, where and when. A timer phase spawns single enemies and small patterns at a pace
// set by a difficulty clock, and starts by chance three timed sequences: corner bursts,
// rings round the player and corner assaults. It also runs the pause after a lost life and
// hurries on when the arena is empty.
#pragma once

#include <cstdint>

#include "game/core/title_data.h"
#include "game/objects/spawn_tuning.h"

namespace starvane {

enum SpawnPhase : int32_t {
  kSpawnPhaseTimer = 0,
  kSpawnPhaseCornerBurst = 1,
  kSpawnPhaseRings = 2,
  kSpawnPhaseCornerAssault = 3,
};

struct SpawnDirectorState {
  float clock = 0.0f;      // difficulty; grows only with timer spawns
  float countdown = 0.0f;  // time to the next step, which comes once it is below zero
  int32_t phase = kSpawnPhaseTimer;
  int32_t burstKind = 1;   // the kind of a corner burst or of the rings
  int32_t burstCount = 0;  // steps left of a burst or assault; the ring size
};
SpawnDirectorState& GetSpawnDirectorState();

// The director's whole reach into the world. The game's own goes to the spawn patterns
// and the title's random generator; tests script the rolls and record the spawns.
class SpawnDirectorActions {
 public:
  virtual ~SpawnDirectorActions() = default;
  // One roll in [0, 1).
  virtual float Roll() = 0;
  // One draw of the C runtime generator.
  virtual int32_t Rand() = 0;
  // The hostile objects of the actor list, dead ones not yet purged included.
  virtual int32_t CountHostiles() = 0;
  // False when no ship lives; else its position.
  virtual bool LivePlayerPosition(Point2* position) = 0;
  // Spawns of a kind: away from the ship (at two clearances), at the four corners, at one
  // corner, on a ring round the ship.
  virtual void Away(int32_t kind) = 0;
  virtual void Away2(int32_t kind) = 0;
  virtual void Corners(int32_t kind) = 0;
  virtual void AtCorner(int32_t kind, int32_t corner) = 0;
  virtual void Ring(int32_t kind, int32_t count, float radius) = 0;
};

// One director step on `state`; `deathPauseState` is the game flow's (1 a life was just
// lost, 2 the pause runs, 0 none).
void StepSpawnDirector(SpawnDirectorState& state, int32_t& deathPauseState, float frameStep,
                       const SpawnDirectorTuning& tuning, SpawnDirectorActions& actions);

// The reset values of a new game.
SpawnDirectorState FreshSpawnDirectorState(const SpawnDirectorTuning& tuning);

}  // namespace starvane
