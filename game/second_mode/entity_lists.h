// The three singly linked lists that hold every entity (shards, shots, the craft with the
// enemies), the craft of the running game and the live enemy count. Each list keeps the
// address of its last link word, so appending is one store, and a pass can unlink the
// entity it stands on and still reach entities appended while it runs.
#pragma once

#include <cstdint>

#include "game/second_mode/entity.h"

namespace starvane {

class Craft;

struct EntityList {
  EntityList() = default;
  EntityList(const EntityList&) = delete;
  EntityList& operator=(const EntityList&) = delete;

  Entity* head = nullptr;
  Entity** tail = &head;  // the last entity's `next`, or `head` while empty
};

struct EntityLists {
  EntityList shards;
  EntityList shots;
  EntityList main;
  Craft* craft = nullptr;
  int32_t enemyCount = 0;  // entities with FlagEnemy in the main list
};

// The game world's lists.
EntityLists& GetEntityLists();

// Appends to the shard list (FlagShard), else the shot list (FlagShot), else the main
// list, counting an enemy there. A null entity is not added.
void AddEntity(Entity* entity);
void AddEntity(EntityLists& lists, Entity* entity);

// Destroys every entity of the three lists, dead or alive, from the head; then no craft
// and no enemies.
void ClearEntityLists(EntityLists& lists);

}  // namespace starvane
