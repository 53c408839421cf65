// The first mode's object model: every thing in the arena is a GameObject on the
// all-objects list; shootable things with neighbour queries are Actors, which also sit
// in a cell of the object grid. Objects are owned by the lists alone: they are made
// through the world's allocation function and destroyed only by the purge and clear-all
// walks.
#pragma once

#include <cstdint>

#include "game/core/title_data.h"
#include "game/objects/object_grid.h"
#include "game/objects/object_list.h"

namespace starvane {

enum ObjectFlag : uint32_t {
  kDead = 0x01,
  kPlayer = 0x02,
  kHostile = 0x04,
  kShot = 0x08,
  kSpawning = 0x10,
  kAttractorKind = 0x20,
  kNoShipContact = 0x40,
  kMarkerFlag = 0x80,  // set by killer markers; the attractor's push-away skips them
  kIsActor = 0x100,
  kShatterFlag = 0x200,  // set by shatter effects; the attractor's push-away skips them
  kOwnDraw = 0x400,
  kWantsAfterMove = 0x800,
  kChainPart = 0x2000,
  kReferenced = 0x4000,
  kCountedEnemy = 0x10000,
};

enum ObjectType : int32_t {
  kTypePlayerShip = 0,
  kTypeSeeker = 1,
  kTypeAttractor = 2,
  kTypeAttractorBrood = 3,
  kTypeProjectile = 4,
  kTypeShotEvader = 5,
  kTypeKillerMarker = 6,
  kTypeShatterEffect = 7,
  kTypeDivider = 8,
  kTypeDividerPiece = 9,
  kTypeShotDeflector = 10,
  kTypeHopper = 11,
  kTypeChainHead = 12,
  kTypeChainSegment = 13,
  kTypeBombBlast = 14,
  kTypePickup = 15,
  kTypePairedDrone = 16,
  kTypeJitterSeeker = 17,
  kTypeNoClass18 = 18,  // no class, yet worth points
};

class GameObject {
 public:
  GameObject(Point2 position, int32_t typeId);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  virtual ~GameObject();

  // Drawn by this instead of the outline when OwnDraw is set.
  virtual void Draw() {}
  // Once per tick while not materialising.
  virtual void Update() {}
  // After each position step when WantsAfterMove is set.
  virtual void AfterMove() {}
  // When the arena clamp moved the object; `normal` points back into the arena.
  virtual void OnArenaEdge(const Point2& /*normal*/) {}

  bool Has(uint32_t flag) const { return (flags & flag) != 0; }
  void SetDead() { flags |= kDead; }

  Point2 position;
  Point2 velocity;
  float angle = 0.0f;
  Point2 scale{1.0f, 1.0f};
  float radius = 0.0f;
  uint32_t flags = 0;
  Colour colour{1.0f, 1.0f, 1.0f, 1.0f};
  float spawnIn = 0.0f;
  int32_t shapePointCount = 0;
  const Point2* shape = nullptr;  // pairs of points are segments
  int32_t typeId;
  GameObject* reference = nullptr;  // a shot's owner, a segment's head
  ObjectListNode allNode{this};
};

class Actor : public GameObject {
 public:
  Actor(Point2 position, int32_t typeId);
  ~Actor() override;

  // Relinks to the object-grid cell of the new position.
  void AfterMove() override;
  // Takes the damage; kills when health runs out, else hurts.
  virtual void OnHit(GameObject* other, float damage);
  virtual void OnHurt(GameObject* /*other*/, float /*damage*/) {}
  virtual void Kill(GameObject* /*killer*/, float /*damage*/) {}

  // Counts this actor once in the live-enemy count.
  void CountAsLiveEnemy();

  ObjectListNode actorNode{this};
  GridLink gridLink{this};
  float health = 1.0f;
};

}  // namespace starvane
