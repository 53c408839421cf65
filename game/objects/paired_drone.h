// PairedDrones live in linked pairs pulled together like the ends of a spring; killing
// one kills both, and a pair left alive splits into two new pairs, each old drone taking
// a newly made partner.
#pragma once

#include <cstdint>

#include "game/objects/game_object.h"

namespace starvane {

class PairedDrone : public Actor {
 public:
  explicit PairedDrone(Point2 position);
  ~PairedDrone() override;

  void Update() override;
  void OnArenaEdge(const Point2& normal) override;
  void Kill(GameObject* killer, float damage) override;

  // The other old drone of the split this drone was made in (held in the reference).
  GameObject* cousin() const { return reference; }

  ObjectListNode droneNode{this};
  float splitTimer = 0.0f;  // since the pair's last split
  PairedDrone* partner = nullptr;
  uint8_t leader = 0;  // the one drone of a pair that scores
  float generation = 0.0f;
};

// Each drone of the pair `a`, `b` takes a new partner next to it.
void SplitDronePair(PairedDrone& a, PairedDrone& b);

// A new pair at `position`, the second drone a random offset away; both materialise.
void SpawnDronePair(Point2 position);

}  // namespace starvane
