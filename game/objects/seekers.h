// The two small hunters of the first mode: the Seeker chases the ship with a pull that
// grows for as long as it lives and pulses its shape; the JitterSeeker spins, chases with
// a fixed pull and random jitter, and holds a cruising speed. Both die by the common kill.
#pragma once

#include "game/objects/game_object.h"

namespace starvane {

// The hunters' wall reaction: the velocity mirrored at the wall.
void BounceOffWall(GameObject& object, const Point2& normal);

class Seeker : public Actor {
 public:
  explicit Seeker(Point2 position);

  void Update() override;
  void OnArenaEdge(const Point2& normal) override { BounceOffWall(*this, normal); }
  void Kill(GameObject* killer, float damage) override;

  float acceleration = 0.0f;
  float pulsePhase = 0.0f;
  float pulse = 0.0f;
};

class JitterSeeker : public Actor {
 public:
  explicit JitterSeeker(Point2 position);

  void Update() override;
  void OnArenaEdge(const Point2& normal) override { BounceOffWall(*this, normal); }
  void Kill(GameObject* killer, float damage) override;

  float spin = 0.0f;
};

}  // namespace starvane
