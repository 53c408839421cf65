/*
 * Draws the world's objects list by list, where the order of the calls sets what lies on top and a
 * flag mask per list decides what is left out.
 */
#include "game/objects/object_drawing.h"

#include "game/objects/game_object.h"
#include "game/objects/object_tick.h"
#include "game/objects/object_world.h"

namespace starvane {
namespace {

void DrawLiveObjects(ObjectList& list, uint32_t skipped) {
  list.ForEach<GameObject>([skipped](GameObject& object) {
    if (!object.Has(skipped)) {
      DrawObject(object);
    }
  });
}

}  // namespace

void DrawObjectLists() {
  ObjectWorld& world = GetObjectWorld();
  DrawLiveObjects(world.list(ListId::kShatters), kDead);
  // Players are skipped here because kShips draws them at the end.
  DrawLiveObjects(world.list(ListId::kActors), kDead | kPlayer);
  DrawLiveObjects(world.list(ListId::kPickups), kDead);
  DrawLiveObjects(world.list(ListId::kProjectiles), kDead);
  DrawLiveObjects(world.list(ListId::kKillerMarkers), kDead);
  DrawLiveObjects(world.list(ListId::kShips), kDead);
}

}  // namespace starvane
