// Shards: short-lived glowing streaks for debris, bursts and exhaust. They slow down,
// cool from white-hot to their own colour, and die when their life runs out or they are
// too slow to glow. At most kShardCap live at once: beyond it a new Shard is null.
#pragma once

#include "game/second_mode/entity.h"
#include "game/second_mode/entity_allocation.h"

namespace starvane {

// Well above the worst explosion (about 20,000): bounds memory and the batches.
constexpr int32_t kShardCap = 32768;

class Shard final : public Entity, public CappedFreeListAllocated<Shard, kShardCap> {
 public:
  Shard() { flags = FlagShard; }

  // Drawn as streaks, never through a shape.
  int32_t GetShape(const Point2** points) override;
  void Update() override;
  float GetRadius() override;
  // The clamp holds it; it keeps sliding along the edge.
  void OnWallHit(uint32_t) override {}
  void OnTouchCraft(Entity*) override {}
  void OnCollide(Entity*) override {}
  void OnShot(Entity*) override {}

  float life = 0.0f;
  float baseRed = 0.0f;
  float baseGreen = 0.0f;
  float baseBlue = 0.0f;
};

// 3 x count shards of one random shard colour, in three rings of rising speed.
void SpawnDebris(const Point2& position, int32_t count, float speedScale);
// `count` grey shards from the entity's position at random speeds.
void SpawnBurst(const Entity& entity, int32_t count, float speedScale);
// One of the six shard colours; one draw.
void RandomShardColour(float* red, float* green, float* blue);

}  // namespace starvane
