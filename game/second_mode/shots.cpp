/*
 * Gives the craft's two kinds of shot their shapes, radii, wall behaviour and, for the homing
 * shot, steering. HomingShot::Update searches the main entity list afresh, nudges the velocity
 * towards the nearest live enemy, then restores the fixed speed and turns the shape to match. At a
 * wall, both kinds spawn debris and set FlagDead on themselves rather than being deleted on the
 * spot.
 */
#include "game/second_mode/shots.h"

#include <cmath>

#include "game/second_mode/entity_lists.h"
#include "game/second_mode/game_events.h"
#include "game/second_mode/second_mode_tuning.h"
#include "game/second_mode/shards.h"

namespace starvane {
namespace {

// SpawnDebris launches its count in each of three rings, so these come to 30 and 45 shards.
constexpr int32_t kPlayerShotSparks = 10;
constexpr int32_t kHomingShotSparks = 15;

float Length(float x, float y) {
  return static_cast<float>(std::sqrt(std::fma(y, y, x * x)));
}

}  // namespace

int32_t PlayerShot::GetShape(const Point2** points) {
  const auto& shape = GetSecondModeTuning().shots.playerShotShape;
  *points = shape.data();
  return static_cast<int32_t>(shape.size());
}

float PlayerShot::GetRadius() {
  return GetSecondModeTuning().shots.shotRadius;
}

void PlayerShot::OnWallHit(uint32_t) {
  PlayGameEventSound(EventShotAtWall);
  SpawnDebris(position, kPlayerShotSparks, GetSecondModeTuning().shots.sparkSpeed);
  flags |= FlagDead;
}

int32_t HomingShot::GetShape(const Point2** points) {
  const auto& shape = GetSecondModeTuning().shots.homingShotShape;
  *points = shape.data();
  return static_cast<int32_t>(shape.size());
}

float HomingShot::GetRadius() {
  return GetSecondModeTuning().shots.homingShotRadius;
}

void HomingShot::OnWallHit(uint32_t) {
  SpawnDebris(position, kHomingShotSparks, GetSecondModeTuning().shots.sparkSpeed);
  flags |= FlagDead;
}

void HomingShot::Update() {
  // Clearing the target first means no pointer from an earlier frame outlives its enemy.
  target = nullptr;
  targetRange = 0.0f;
  targetDirX = 0.0f;
  targetDirY = 0.0f;
  for (Entity* e = GetEntityLists().main.head; e != nullptr; e = e->next) {
    if ((e->flags & FlagDead) || e == this || !(e->flags & FlagEnemy)) {
      continue;
    }
    const float dx = e->position.x - position.x;
    const float dy = e->position.y - position.y;
    const float d2 = std::fma(dy, dy, dx * dx);
    // targetRange holds a squared distance during the search, which saves a square root per enemy.
    // On a tie the earlier entity in the list stays the target.
    if (target == nullptr || d2 < targetRange) {
      target = e;
      targetRange = d2;
      targetDirX = dx;
      targetDirY = dy;
    }
  }
  // With no enemy about, the shot keeps its velocity and angle.
  if (target == nullptr) {
    return;
  }
  const float range = Length(targetDirX, targetDirY);
  targetRange = range;
  // A target exactly on the shot gives no direction to steer by.
  if (range == 0.0f) {
    return;
  }
  targetDirX = targetDirX / range;
  targetDirY = targetDirY / range;
  const ShotTuning& k = GetSecondModeTuning().shots;
  // homingTurn is weighed against the shot's speed. At speed 10 along x with a turn of 1 and a
  // target straight along y, (10, 0) becomes (10, 1), then about (9.95, 1.0) once rescaled.
  velocity.x = std::fma(targetDirX, k.homingTurn, velocity.x);
  velocity.y = std::fma(targetDirY, k.homingTurn, velocity.y);
  const float speed = Length(velocity.x, velocity.y);
  if (speed == 0.0f) {
    // Steering cancelled the velocity exactly: head for the target.
    velocity = {targetDirX * k.craftShotSpeed, targetDirY * k.craftShotSpeed};
  } else {
    velocity = {velocity.x / speed * k.craftShotSpeed, velocity.y / speed * k.craftShotSpeed};
  }
  angle = static_cast<float>(std::atan2(static_cast<double>(velocity.y), velocity.x));
}

}  // namespace starvane
