// The player's craft of the first mode: reads the playing controller through its control
// scheme, thrusts and turns, fires volleys of shots, drops bombs, carries the running
// game's score, lives, bombs, multiplier and weapon, and loses a life to a touching enemy.
// A lost life keeps the same ship, which waits out a death delay and re-materialises.
#pragma once

#include <cstdint>

#include "game/objects/award_steps.h"
#include "game/objects/game_object.h"

namespace starvane {

class PlayerShip : public Actor {
 public:
  explicit PlayerShip(Point2 position);
  ~PlayerShip() override;

  void Update() override;
  // Slides along the wall; the wall sound plays once per stretch of contact.
  void OnArenaEdge(const Point2& normal) override;
  virtual void OnTouchEnemy(Actor& enemy);

  float fireCooldown = 0.0f;
  float invulnerableTime = 0.0f;
  uint8_t bombHeld = 0;
  int32_t bombs = 3;
  float bombCooldown = 0.0f;
  int64_t score = 0;
  int32_t lives = 3;
  int32_t weapon = 0;  // 0 twin, 1 three-way, 2 five-way
  int32_t volleysLeft = 0;
  // 64-bit, so that they cannot wrap however high the score runs.
  int64_t nextBombScore = kShipAwardSteps.bomb;
  int64_t nextLifeScore = kShipAwardSteps.life;
  int64_t nextWeaponScore = kShipAwardSteps.powerUp;
  float deadTimer = 0.0f;  // down while above 0
  uint8_t ringShown = 0;
  // 1 while alive and drawn with its own shape (not down, not materialising): the grid
  // feels its push.
  uint8_t shown = 0;
  int32_t multiplier = 1;
  int32_t killCount = 0;
  int32_t wallSoundCount = 0;
  uint8_t hasFired = 0;
  uint8_t lostLife = 0;
  float age = 0.0f;
  float shieldTime = 0.0f;
  ObjectListNode shipNode{this};

 private:
  void UpdateDown();
  void UpdateAlive();
  void Exhaust();
  void FireVolley(Point2 aim);
  void DropBomb(float firstButton, float secondButton);
  // The blink counter of the invulnerability's last second.
  int32_t BlinkCount() const;
  void LoseLife(Actor& enemy);
};

// A shot of `owner` (see the Projectile constructor); none when the heap has no room.
void SpawnProjectile(PlayerShip* owner, const Point2* position, const Point2* baseVelocity,
                     float angle, float speedFactor, int32_t variant);

}  // namespace starvane
