// Every sound moment of the second mode is a numbered game event mapped to a cue of the
// secondary bank (or, for the engine, a bank variable); sounds that last while something
// exists use five looping-sound slots claimed each frame with a level.
#pragma once

#include <array>
#include <cstdint>

#include "game/core/owner_slots.h"

namespace starvane {

enum GameEvent : int32_t {
  EventShotAtWall = 2,
  EventEngineOff = 3,
  EventEngineOn = 4,
  EventFireKind0 = 5,
  EventFireKind1 = 6,
  EventFireKind2 = 7,
  EventFireKind3 = 8,
  EventBomb = 9,
  EventShieldWarning = 10,
  EventRespawn = 11,
  EventEnemyDestroyed = 12,
  EventLastLifeLost = 13,
  EventLifeLost = 14,
  EventWallBump = 15,
  EventBombAwarded = 16,
  EventLifeAwarded = 17,
  EventPowerUpAwarded = 18,
  EventSplitterSplit = 19,
  EventWellAboutToBurst = 20,
  EventChaserSpawned = 21,
  EventDodgerSpawned = 22,
  EventSplitterSpawned = 23,
  EventWellSpawned = 24,
  EventGameStart = 25,
  EventWellHit = 26,
};

// Events below 2 or above 26 are ignored.
void PlayGameEventSound(int32_t event);

struct SoundSlot {
  OwnerKey owner = 0;  // 0: free
  int32_t level = 0;   // asked for in this frame
  uint8_t claimed = 0;
  uint8_t playing = 0;  // the slot's variable is being driven
};
constexpr int32_t kSoundSlotCount = 5;
constexpr int32_t kFirstSlotVariable = 13;

std::array<SoundSlot, kSoundSlotCount>& GetSoundSlots();

// Claims a slot for this frame, or none when every slot is held at a level not below
// `level`.
void AcquireSoundSlot(OwnerKey owner, int32_t level);
// Frees the slots nobody claimed since the last call, silences each once, and sets the
// variables of the owned ones.
void UpdateSoundSlots();
// Frees every slot without touching the variables.
void ClearSoundSlots();

}  // namespace starvane
