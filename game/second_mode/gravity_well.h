// The gravity well: a pulsing circle that hunts the craft slowly. Dormant until first
// shot; then it pulls everything in reach along a swirl, swallows enemies (each one unit
// of mass heavier), sheds a shard every fifth frame and holds a looping sound. Each hit
// costs a unit of mass (three on an unfed well destroy it); at mass 7 it flickers and
// warns, and at 8 it bursts into ten Swarmers.
#pragma once

#include "game/second_mode/hunters.h"

namespace starvane {

class GravityWell final : public HunterBase, public FreeListAllocated<GravityWell> {
 public:
  static constexpr int32_t kStartMass = 3;
  static constexpr int32_t kWarningMass = 7;
  static constexpr int32_t kBurstMass = 8;
  static constexpr int32_t kSwarmers = 10;
  static constexpr int32_t kHitPoints = 75;
  static constexpr int32_t kShotDownPoints = 250;

  int32_t GetShape(const Point2** points) override;
  void Update() override;
  float GetRadius() override { return radius; }
  void OnShot(Entity* shot) override;

  int32_t mass = kStartMass;
  uint8_t activated = 0;
  uint8_t spareFlag = 0;  // kept with the record; nothing sets it
  int32_t warningTicks = 0;
  int32_t absorbedThisFrame = 0;
  float spin = 0.0f;
  float radius = 0.0f;
  int32_t emitTicks = 0;
  float pulse = 0.0f;

 private:
  void UpdateColour();
  void Burst();
};

// mass x radius per mass + base, and the pulse once activated.
float WellRadius(int32_t mass, float pulse, bool activated);

}  // namespace starvane
