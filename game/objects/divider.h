// The Divider homes on the ship with a rocking outline, keeping apart from its kind; shot
// dead, it splits into three DividerPieces that fly off on the shot's momentum and home
// on the ship along looping paths. Killed any other way it leaves nothing.
#pragma once

#include "game/objects/game_object.h"

namespace starvane {

class Divider : public Actor {
 public:
  explicit Divider(Point2 position);

  void Update() override;
  void OnArenaEdge(const Point2& normal) override;
  void Kill(GameObject* killer, float damage) override;

  float rockPhase = 0.0f;  // the outline's angle is sin(rockPhase)
};

class DividerPiece : public Actor {
 public:
  // Launched from `position` along `angle` on top of `baseVelocity`; deadly at once.
  DividerPiece(Point2 position, Point2 baseVelocity, float angle);

  void Update() override;
  void OnArenaEdge(const Point2& normal) override;
  void Kill(GameObject* killer, float damage) override;
};

}  // namespace starvane
