// The Attractor: a glowing circle that drifts toward the ship and wakes at its first hit.
// Awake it pulls every actor in reach (ships and chain segments straight, the rest along a
// spiral), bends passing shots, swallows the hostiles that reach its core and bursts into
// broods past a mass of 12; each hit costs one unit of mass and pushes its surroundings
// away. The grid and the particles read its position and its frame flags through the
// attractor list.
#pragma once

#include <cstdint>

#include "game/objects/game_object.h"

namespace starvane {

constexpr int32_t kAttractorStartMass = 6;
constexpr int32_t kAttractorWarningMass = 12;  // flashes here, bursts above

class Attractor : public Actor {
 public:
  explicit Attractor(Point2 position);
  ~Attractor() override;

  void Update() override;
  void OnArenaEdge(const Point2& normal) override;
  void OnHit(GameObject* other, float damage) override;
  void OnHurt(GameObject* other, float damage) override;
  void Kill(GameObject* killer, float damage) override;

  // The attract mode's kind: no outline, awake from the start, silent, no broods.
  void MakeBackgroundAttractor();
  // Pulls actors and bends shots in reach; swallows the hostiles in its core.
  void PullNearby();
  // Pushes every object in reach away from it.
  void PushNearbyAway();

  int32_t mass = kAttractorStartMass;  // radius = mass + the base radius
  uint8_t active = 0;                  // pulls, and acts on grid and particles
  uint8_t background = 0;
  int32_t warningFrames = 0;  // updates spent at the warning mass
  float phase = 0.0f;
  int32_t emitCounter = 0;  // particles leave when it is 0
  float pulse = 0.0f;
  Colour particleColour;
  uint8_t pushed = 0;     // a hit pushed its surroundings away this frame
  uint8_t swallowed = 0;  // it swallowed something, or burst, this frame
  uint8_t burst = 0;      // the next update removes it
  int32_t swallowCount = 0;
  ObjectListNode attractorNode{this};
};

}  // namespace starvane
