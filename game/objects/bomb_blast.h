// The ship's bomb: an invisible circle that grows from where it was dropped, slowing as
// it grows, and kills every materialised enemy it reaches for its short life. Its kills
// earn nothing. What shows is its ring and spray of particles, and the background grid,
// which reads the oldest blast's position.
#pragma once

#include "game/objects/game_object.h"

namespace starvane {

class BombBlast : public GameObject {
 public:
  // Emits the particles and runs a first kill pass right at the ship.
  BombBlast(Point2 position, GameObject* droppingShip);
  ~BombBlast() override;

  void Update() override;

  ObjectListNode blastNode{this};
  float age = 0.0f;
  float blastRadius = 0.0f;  // of the kill circle, before the margin
  float speed = 0.0f;        // radius growth per frame
};

// Kills every actor of the object grid within `radius` of `centre` that is neither dead,
// a ship, nor materialising.
void KillActorsInRadius(GameObject* killer, const Point2* centre, float radius);

}  // namespace starvane
