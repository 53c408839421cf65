// The craft's shots. A PlayerShot flies straight; a HomingShot bends towards the nearest
// enemy every frame at a fixed speed. Both die on the first enemy they hit, or at the
// arena edge in a spray of debris (the PlayerShot with a sound).
#pragma once

#include "game/second_mode/entity.h"
#include "game/second_mode/entity_allocation.h"

namespace starvane {

class PlayerShot final : public Entity, public FreeListAllocated<PlayerShot> {
 public:
  PlayerShot() { flags = FlagShot; }

  int32_t GetShape(const Point2** points) override;
  void Update() override {}
  float GetRadius() override;
  void OnWallHit(uint32_t sides) override;
  void OnTouchCraft(Entity*) override {}
  void OnCollide(Entity*) override { KillEntity(this); }
  void OnShot(Entity*) override {}
};

class HomingShot final : public Entity, public FreeListAllocated<HomingShot> {
 public:
  HomingShot() { flags = FlagShot; }

  int32_t GetShape(const Point2** points) override;
  void Update() override;
  float GetRadius() override;
  void OnWallHit(uint32_t sides) override;
  void OnTouchCraft(Entity*) override {}
  void OnCollide(Entity*) override { KillEntity(this); }
  void OnShot(Entity*) override {}

  Entity* target = nullptr;  // chosen anew every frame
  float targetRange = 0.0f;  // after the update, the distance to the target
  float targetDirX = 0.0f;   // after the update, the unit direction to the target
  float targetDirY = 0.0f;
};

}  // namespace starvane
