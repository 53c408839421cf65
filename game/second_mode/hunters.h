// The four plain hunters. A Chaser accelerates towards the craft under friction; a Dodger
// also pushes itself away from the most dangerous shot and spins by its speed; a Fragment
// (a piece of a shot Splitter) wobbles as it hunts and bounces off the edges; a Swarmer
// (released by a bursting gravity well) coasts ten frames, then hunts, shimmering. Shot,
// each explodes into debris for its points.
#pragma once

#include "game/second_mode/entity.h"
#include "game/second_mode/entity_allocation.h"

namespace starvane {

// Event 12, the points, 45 debris shards at `debrisSpeed`, dead.
void ExplodeEnemy(Entity* enemy, Entity* shot, int32_t points, float debrisSpeed);

// Fills the Dodger's threat fields from the shot list; see Dodger.
class Dodger;
void FindShotThreat(Dodger* dodger);

// Chaser, Dodger, Fragment and Swarmer differ from Entity only where they say.
class HunterBase : public Entity {
 public:
  void OnWallHit(uint32_t) override {}
  void OnTouchCraft(Entity*) override {}
  void OnCollide(Entity*) override {}
};

class Chaser final : public HunterBase, public FreeListAllocated<Chaser> {
 public:
  static constexpr int32_t kPoints = 45;
  int32_t GetShape(const Point2** points) override;
  void Update() override;
  float GetRadius() override;
  void OnShot(Entity* shot) override;
};

class Dodger final : public HunterBase, public FreeListAllocated<Dodger> {
 public:
  static constexpr int32_t kPoints = 175;
  int32_t GetShape(const Point2** points) override;
  void Update() override;
  float GetRadius() override;
  void OnShot(Entity* shot) override;

  Entity* threat = nullptr;  // the most dangerous shot of this frame
  float escapeDirX = 0.0f;   // unit direction from that shot to the Dodger
  float escapeDirY = 0.0f;
  // While searching, the threat's weighted distance; after the update, 1 with a threat
  // and 0 without.
  float threatValue = 0.0f;
};

class Fragment final : public HunterBase, public FreeListAllocated<Fragment> {
 public:
  static constexpr int32_t kPoints = 125;
  int32_t GetShape(const Point2** points) override;
  void Update() override;
  float GetRadius() override;
  // Bounces off every edge it touches.
  void OnWallHit(uint32_t sides) override;
  void OnShot(Entity* shot) override;
};

class Swarmer final : public HunterBase, public FreeListAllocated<Swarmer> {
 public:
  static constexpr int32_t kPoints = 100;
  static constexpr int32_t kFreeFlightFrames = 10;
  int32_t GetShape(const Point2** points) override;
  void Update() override;
  float GetRadius() override;
  void OnShot(Entity* shot) override;

  int32_t freeFlightFrames = kFreeFlightFrames;
  float shimmerPhase = 0.0f;
};

}  // namespace starvane
