// The Splitter hunts the craft while rocking from side to side; shot, it breaks into three
// Fragments that fly apart carrying the shot's momentum.
#pragma once

#include "game/second_mode/hunters.h"

namespace starvane {

class Splitter final : public HunterBase, public FreeListAllocated<Splitter> {
 public:
  static constexpr int32_t kPoints = 65;
  static constexpr int32_t kFragments = 3;
  int32_t GetShape(const Point2** points) override;
  void Update() override;
  float GetRadius() override;
  void OnShot(Entity* shot) override;

  float rockPhase = 0.0f;
};

}  // namespace starvane
