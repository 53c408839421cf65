// The ShotEvader: drifts toward the ship with a sideways wander and dodges the most
// threatening of the ship's shots near it, harder the more squarely the shot heads at it.
#pragma once

#include "game/objects/game_object.h"

namespace starvane {

class ShotEvader : public Actor {
 public:
  explicit ShotEvader(Point2 position);

  void Update() override;
  // Reflects the velocity against the wall.
  void OnArenaEdge(const Point2& normal) override;
  void Kill(GameObject* killer, float damage) override;

  float wanderTimer = 0.0f;  // 0 at birth: the first update picks a wander at once
  float wanderPush = 0.0f;   // signed push across the line to the ship
};

}  // namespace starvane
