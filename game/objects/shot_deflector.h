// The ShotDeflector: a red enemy that turns to face the ship and, once it has held the
// ship in its sights for a while, charges along its facing. Shots that come at its front
// are turned aside (they keep their speed) and light a mark on its outline.
#pragma once

#include <cstdint>

#include "game/objects/game_object.h"

namespace starvane {

class ShotDeflector : public Actor {
 public:
  enum State : int32_t { kAiming = 0, kCharging = 1 };

  explicit ShotDeflector(Point2 position);
  ~ShotDeflector() override;

  void Update() override;
  void OnArenaEdge(const Point2& normal) override;
  void Kill(GameObject* killer, float damage) override;

  ObjectListNode deflectorNode{this};
  int32_t state = kAiming;
  float aimTimer = 0.0f;    // time on target while aiming, off target while charging
  float flashTimer = 0.0f;  // time left of the mark; the particles read it as active time
  float flashClock = 0.0f;  // time since the mark started
  Point2 facing;            // cosine and sine of the angle, as of the last update

 private:
  void PushShotsAside(Point2 f);
  void UpdateMark();
};

}  // namespace starvane
