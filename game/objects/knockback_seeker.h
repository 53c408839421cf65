// The KnockbackSeeker: drifts toward the ship, regrows its health (shown as its colour,
// red when weak, blue when strong), is knocked back and set spinning by hits that do not
// kill it, and bounces off the walls with damping. No spawn pattern makes it.
#pragma once

#include "game/objects/game_object.h"

namespace starvane {

class KnockbackSeeker : public Actor {
 public:
  explicit KnockbackSeeker(Point2 position);

  void Update() override;
  void OnArenaEdge(const Point2& normal) override;
  void OnHurt(GameObject* other, float damage) override;
  void Kill(GameObject* killer, float damage) override;

  float spin = 0.0f;
  float flash = 0.0f;  // hurt highlight
};

}  // namespace starvane
