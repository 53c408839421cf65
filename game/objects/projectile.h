// The ship's shots: they fly straight, burst into sparks at the wall, and sweep their
// path of each frame over the object grid to hit at most one enemy.
#pragma once

#include <cstdint>

#include "game/objects/game_object.h"

namespace starvane {

class Projectile : public GameObject {
 public:
  // Variants 0 to 2 are the volley looks; any other is a still white shot.
  Projectile(Point2 position, Point2 baseVelocity, float angle, float speedFactor, int32_t variant);
  ~Projectile() override;

  void Draw() override;
  void Update() override;
  void AfterMove() override;
  // Sparks, a sound, and the shot is gone.
  void OnArenaEdge(const Point2& normal) override;
  // Any target but a paired drone ends the shot.
  virtual void OnHit(GameObject* other, float damage);

  ObjectListNode projectileNode{this};
  GridLink gridLink{this};
  int32_t variant;
  uint32_t spare = 0;
  float spin = 0.0f;
  float age = 0.0f;
  float pullFactor = 1.0f;  // how strongly attractors bend it
  float gridPush = 0.0f;    // its push on the background grid
};

// Once per world step after every object has moved.
void CollideProjectiles();

// The live shot near `point` that threatens it most (near and heading at it), or null.
Projectile* FindThreateningShot(const Point2* point);

}  // namespace starvane
