// One frame of the entity lists: each list's pass steps its live entities and unlinks and
// destroys its dead ones, then every live shot is tested against the active enemies.
#pragma once

#include "game/second_mode/entity_lists.h"

namespace starvane {

// The main, shot and shard passes, then the shot pass (one hit per shot).
void UpdateAndCollideEntities(EntityLists& lists);
// One pass over `list`, one of the three lists of `lists`; entities appended to it while
// the pass runs are reached by the same pass.
void UpdateEntityList(EntityLists& lists, EntityList& list);
// One frame of a live entity: materialising, its update and motion, the arena clamp and
// the craft contact of a settled enemy.
void StepEntity(Entity* e);

}  // namespace starvane
