/*
 * Owns the game world's lists and keeps each tail pointer valid as entities are appended or
 * destroyed.
 */
#include "game/second_mode/entity_lists.h"

namespace starvane {
namespace {

EntityLists g_lists;

void Append(EntityList& list, Entity* entity) {
  *list.tail = entity;
  list.tail = &entity->next;
}

void DestroyAll(EntityList& list) {
  while (Entity* e = list.head) {
    // Read before the delete, which frees the link; an emptied list points its tail back at head,
    // so the next append cannot write into freed memory.
    list.head = e->next;
    if (list.head == nullptr) {
      list.tail = &list.head;
    }
    delete e;
  }
}

}  // namespace

EntityLists& GetEntityLists() {
  return g_lists;
}

void AddEntity(Entity* entity) {
  AddEntity(g_lists, entity);
}

void AddEntity(EntityLists& lists, Entity* entity) {
  if (entity == nullptr) {
    return;
  }
  if (entity->flags & FlagShard) {
    Append(lists.shards, entity);
  } else if (entity->flags & FlagShot) {
    Append(lists.shots, entity);
  } else {
    Append(lists.main, entity);
    if (entity->flags & FlagEnemy) {
      ++lists.enemyCount;
    }
  }
}

void ClearEntityLists(EntityLists& lists) {
  DestroyAll(lists.shards);
  DestroyAll(lists.shots);
  DestroyAll(lists.main);
  // The craft sat in the main list and is gone now, so the pointer would dangle.
  lists.craft = nullptr;
  lists.enemyCount = 0;
}

}  // namespace starvane
