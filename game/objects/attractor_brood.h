// An AttractorBrood: one of the small circles a bursting attractor releases. It flies out
// harmless for a moment, then hunts the ship with a steady pull and a random wander.
#pragma once

#include "game/objects/game_object.h"

namespace starvane {

class AttractorBrood : public Actor {
 public:
  AttractorBrood(Point2 position, float launchAngle, float launchSpeed);

  void Update() override;
  void OnArenaEdge(const Point2& normal) override;
  void Kill(GameObject* killer, float damage) override;

  float freeFlight = 0.0f;  // time left before it can touch the ship
  float colourPhase = 0.0f;
  float wanderTimer = 0.0f;  // a new wander is drawn once it runs out
  Point2 wander;
};

}  // namespace starvane
