/*
 * Advances the second mode's entities by one frame and resolves their contacts.
 * UpdateAndCollideEntities passes over the main, shot and shard lists, handing live entities to
 * StepEntity, which also tests settled enemies against the craft. Death is a flag: a dead entity
 * stays linked until the next pass over its list deletes it, so code running in between has to
 * check FlagDead.
 */
#include "game/second_mode/entity_step.h"

#include <cmath>

#include "game/second_mode/craft.h"
#include "game/second_mode/second_mode_tuning.h"
#include "game/second_mode/world_state.h"

namespace starvane {
namespace {

// Squared distance within the sum of squared radii (the sum as one fused multiply-add of
// the first radius onto the second's square).
bool Overlaps(Point2 a, Point2 b, float ra, float rb) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return std::fma(dy, dy, dx * dx) <= std::fma(ra, ra, rb * rb);
}

// Returns the touched sides for OnWallHit. The low sides are placed from the maxima, which holds
// because the tuning binding rejects a minimum that is not the exact negative of its maximum: with
// a maximum of 100 and radius 5, the low side puts x at -95.
uint32_t ClampToArena(Entity* e, float r) {
  const WorldTuning& w = GetSecondModeTuning().world;
  uint32_t sides = 0;
  if (e->position.x - r <= w.arenaMinX) {
    e->position.x = r - w.arenaMaxX;
    sides |= SideLowX;
  }
  if (e->position.x + r >= w.arenaMaxX) {
    e->position.x = w.arenaMaxX - r;
    sides |= SideHighX;
  }
  if (e->position.y - r <= w.arenaMinY) {
    e->position.y = r - w.arenaMaxY;
    sides |= SideLowY;
  }
  if (e->position.y + r >= w.arenaMaxY) {
    e->position.y = w.arenaMaxY - r;
    sides |= SideHighY;
  }
  return sides;
}

}  // namespace

void StepEntity(Entity* e) {
  const WorldTuning& w = GetSecondModeTuning().world;
  if (e->flags & FlagMaterialising) {
    e->materialise = std::fma(WorldFrameStep, w.materialiseRate, e->materialise);
    if (e->materialise >= 1.0f) {
      e->materialise = 1.0f;
      e->flags &= ~FlagMaterialising;
    }
  }
  // A second test rather than an else, so an entity whose progress reaches 1 in this frame also
  // updates and moves in it.
  if (!(e->flags & FlagMaterialising)) {
    e->Update();
    e->position.x = std::fma(e->velocity.x * WorldFrameStep, w.motionScale, e->position.x);
    e->position.y = std::fma(e->velocity.y * WorldFrameStep, w.motionScale, e->position.y);
  }
  // Read after Update, which may change the radius, as the gravity well's pulse does.
  const float r = e->GetRadius();
  const uint32_t sides = ClampToArena(e, r);
  if (sides != 0) {
    e->OnWallHit(sides);
  }
  Craft* craft = GetEntityLists().craft;
  if ((e->flags & (FlagEnemy | FlagMaterialising)) == FlagEnemy && craft != nullptr) {
    if (Overlaps(craft->position, e->position, craft->GetRadius(), r)) {
      craft->OnCollide(e);
      e->OnTouchCraft(craft);
    }
  }
}

void UpdateEntityList(EntityLists& lists, EntityList& list) {
  Entity** link = &list.head;
  while (Entity* e = *link) {
    if (!(e->flags & FlagDead)) {
      StepEntity(e);
      link = &e->next;
      continue;
    }
    if (e->flags & FlagEnemy) {
      --lists.enemyCount;
    }
    // tail holds the address of the last next field. That field is freed with e, so tail moves
    // back to the link that led here.
    if (list.tail == &e->next) {
      list.tail = link;
    }
    *link = e->next;
    delete e;
  }
}

void UpdateAndCollideEntities(EntityLists& lists) {
  UpdateEntityList(lists, lists.main);
  UpdateEntityList(lists, lists.shots);
  UpdateEntityList(lists, lists.shards);
  for (Entity* s = lists.shots.head; s != nullptr; s = s->next) {
    if (s->flags & FlagDead) {
      continue;
    }
    const float rs = s->GetRadius();
    for (Entity* e = lists.main.head; e != nullptr; e = e->next) {
      if (!IsActiveEnemy(*e)) {
        continue;
      }
      if (Overlaps(e->position, s->position, e->GetRadius(), rs)) {
        e->OnShot(s);
        s->OnCollide(e);
        break;
      }
    }
  }
}

}  // namespace starvane
