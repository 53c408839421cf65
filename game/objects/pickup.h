// A bonus the ship collects by touching it: a bomb, a life or a timed weapon upgrade. It
// spins, expires, and shatters when collected. Nothing in the game makes one yet; the
// class, the touch pass and the drawing are complete for when something does.
#pragma once

#include <cstdint>

#include "game/objects/game_object.h"

namespace starvane {

class PlayerShip;

enum PickupKind : uint32_t {
  kPickupBomb = 0,
  kPickupLife = 1,
  kPickupWeapon1 = 2,
  kPickupWeapon2 = 3,
};

class Pickup : public GameObject {
 public:
  // The shape, colour and radius are the caller's (no kind has them yet).
  Pickup(Point2 position, uint32_t kind, const Point2* shape, int32_t shapePointCount,
         Colour colour, float radius);
  ~Pickup() override;

  void Update() override;
  // Gives the ship the bonus of its kind, shatters and dies.
  virtual void OnHit(GameObject* other, float damage);

  ObjectListNode pickupNode{this};
  uint32_t kind;
  float age = 0.0f;
};

// Once per world step after the shot pass: each live pickup goes to the first live ship
// that touches it.
void CollidePickupsWithPlayers();

}  // namespace starvane
