/*
 * Ages and spins each pickup, and hands it to a ship that touches it. Update marks a pickup dead
 * once its lifetime is up; CollidePickupsWithPlayers skips dead ones and calls OnHit where a ship
 * touches, which credits that ship and marks the pickup dead, so it pays out once. The constructor
 * joins the world's pickup list that the touch pass walks, and the destructor leaves it.
 */
#include "game/objects/pickup.h"

#include <cmath>

#include "game/core/frame_step.h"
#include "game/frontend/hud_flash.h"
#include "game/objects/object_tuning.h"
#include "game/objects/object_world.h"
#include "game/objects/player_ship.h"
#include "game/objects/shatter.h"

namespace starvane {
namespace {

// Counted in volleys, not shots: a three-way volley uses up one of these 400.
constexpr int32_t kWeapon1Volleys = 400;
constexpr int32_t kWeapon2Volleys = 200;

}  // namespace

Pickup::Pickup(Point2 position_, uint32_t kind_, const Point2* shape_, int32_t shapePointCount_,
               Colour colour_, float radius_)
    : GameObject(position_, kTypePickup), kind(kind_) {
  GetObjectWorld().list(ListId::kPickups).Append(pickupNode);
  // Only the pointer is kept, so the caller's points must outlive the pickup.
  shape = shape_;
  shapePointCount = shapePointCount_;
  colour = colour_;
  radius = radius_;
}

Pickup::~Pickup() {
  pickupNode.Unlink();
}

void Pickup::Update() {
  const ObjectTuning::Pickup& t = GetObjectTuning().pickup;
  const float step = GetFrameStep();
  age += step;
  if (age >= t.lifetime) {
    SetDead();
  }
  angle = std::fmaf(step, t.spin, angle);
}

void Pickup::OnHit(GameObject* other, float /*damage*/) {
  // Only the touch pass calls it, always with a ship.
  PlayerShip& ship = *static_cast<PlayerShip*>(other);
  switch (kind) {
    case kPickupBomb:
      ++ship.bombs;
      BombsFlash = 1.0f;
      break;
    case kPickupLife:
      ++ship.lives;
      LivesFlash = 1.0f;
      break;
    case kPickupWeapon1:
      ship.weapon = 1;
      // Replaces what is left and does not add to it: a ship with 150 volleys left has 400
      // afterwards.
      ship.volleysLeft = kWeapon1Volleys;
      break;
    case kPickupWeapon2:
      ship.weapon = 2;
      ship.volleysLeft = kWeapon2Volleys;
      break;
    default:
      break;
  }
  GetObjectWorld().Make<ShatterEffect>(*this, ship.position, Point2{0.0f, 0.0f});
  SetDead();
}

void CollidePickupsWithPlayers() {
  ObjectWorld& world = GetObjectWorld();
  world.list(ListId::kPickups).ForEach<Pickup>([&world](Pickup& pickup) {
    if (pickup.Has(kDead)) {
      return;
    }
    PlayerShip* collector = nullptr;
    world.list(ListId::kShips).ForEach<PlayerShip>([&](PlayerShip& ship) {
      // Returning does not end the walk, so once a collector is chosen the later ships have to be
      // passed over here.
      if (collector != nullptr || ship.Has(kDead)) {
        return;
      }
      float reach = pickup.radius + ship.radius;
      float dx = pickup.position.x - ship.position.x;
      float dy = pickup.position.y - ship.position.y;
      if (dx * dx + dy * dy <= reach * reach) {
        collector = &ship;
      }
    });
    if (collector != nullptr) {
      pickup.OnHit(collector, 0.0f);
    }
  });
}

}  // namespace starvane
