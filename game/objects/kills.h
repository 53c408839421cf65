// Kills and their rewards: points times the multiplier with their texts, the multiplier
// steps, and the bomb, life and weapon earned at score thresholds; the common Kill body
// of the simple enemy kinds; and the mass kills that follow the ship's lost lives.
#pragma once

#include <cstdint>

#include "game/objects/game_object.h"

namespace starvane {

class PlayerShip;

// Points of a kill before the multiplier, by the victim's type id.
int32_t BasePointsOf(int32_t typeId);
// An attractor's points, rising with the objects its pull has destroyed.
int32_t AttractorPoints(int32_t swallowCount);

// Rewards the ship behind `killer` (itself, or a shot's owner) for `victim`; kills by
// bomb blasts, enemies and victims themselves reward nothing.
void AwardKill(GameObject* killer, GameObject* victim);

// The primary cue of an ordinary enemy's death.
inline constexpr int32_t kEnemyKilledCue = 2;
// No cue: the caller plays its own.
inline constexpr int32_t kNoCue = -1;

// The common Kill: reward, explosion, shatter effect, death, then `cue` (kNoCue: none).
void KillEnemy(Actor& victim, GameObject* killer, float explosionSpeed,
               int32_t cue = kEnemyKilledCue);

// The enemy that touched the ship (with its whole chain) dies without reward, leaving a
// killer marker in its place.
void MarkShipKiller(Actor* enemy);
// Kills every live actor but the ships, with `killer` as the killer.
void KillAllActors(GameObject* killer);
// Explodes every live hostile object and shot without a Kill: no rewards, no offspring.
void ExplodeAllHostiles(PlayerShip& ship);

}  // namespace starvane
