// The Hopper: a small enemy that moves in leaps at the ship, spinning fast right after
// each leap and slower as the next one nears. Hoppers keep a list of their own, so that
// killing one takes every live hopper near it along.
#pragma once

#include "game/objects/game_object.h"

namespace starvane {

class Hopper : public Actor {
 public:
  explicit Hopper(Point2 position);
  ~Hopper() override;

  void Update() override;
  void OnArenaEdge(const Point2& normal) override;
  // Kills every live hopper within the chain-kill radius of this one, itself included.
  void Kill(GameObject* killer, float damage) override;

  ObjectListNode hopperNode{this};
  float leapTimer = 0.0f;  // 0 at birth: the first update with a ship leaps
  float spin = 1.0f;       // the turn per frame is spin x leapTimer
};

}  // namespace starvane
