/*
 * Ties each object's lifetime to the world's bookkeeping: constructors link it into the lists and
 * the grid, and destructors undo that. Actors also clear references to themselves and keep the
 * live-enemy count in step.
 */
#include "game/objects/game_object.h"

#include "game/objects/object_world.h"

namespace starvane {

GameObject::GameObject(Point2 position_, int32_t typeId_) : position(position_), typeId(typeId_) {
  GetObjectWorld().list(ListId::kAllObjects).Append(allNode);
}

GameObject::~GameObject() {
  allNode.Unlink();
}

Actor::Actor(Point2 position_, int32_t typeId_) : GameObject(position_, typeId_) {
  ObjectWorld& world = GetObjectWorld();
  world.list(ListId::kActors).Append(actorNode);
  // kWantsAfterMove is what gets AfterMove called; without it the actor would stay in the grid
  // cell where it was made.
  flags |= kWantsAfterMove | kIsActor;
  world.objectGrid().Relink(gridLink, position);
}

Actor::~Actor() {
  ObjectWorld& world = GetObjectWorld();
  gridLink.node.Unlink();
  gridLink.cellIndex = -1;
  // Only actors marked kReferenced pay for this walk over all objects. An object that refers to an
  // actor without setting that flag would be left with a dangling pointer.
  if (Has(kReferenced)) {
    world.list(ListId::kAllObjects).ForEach<GameObject>([this](GameObject& object) {
      if (object.reference == this) {
        object.reference = nullptr;
      }
    });
  }
  // Here, not at the kill, is where the count drops, so a dead enemy still counts until it is
  // destroyed.
  if (Has(kCountedEnemy)) {
    --world.liveEnemyCount;
  }
  actorNode.Unlink();
}

void Actor::AfterMove() {
  GetObjectWorld().objectGrid().Relink(gridLink, position);
}

void Actor::OnHit(GameObject* other, float damage) {
  health -= damage;
  // Reaching exactly zero kills: the default health of 1 falls to a single hit of 1.
  if (health <= 0.0f) {
    Kill(other, damage);
  } else {
    OnHurt(other, damage);
  }
}

void Actor::CountAsLiveEnemy() {
  if (Has(kCountedEnemy)) {
    return;
  }
  flags |= kCountedEnemy;
  ++GetObjectWorld().liveEnemyCount;
}

}  // namespace starvane
