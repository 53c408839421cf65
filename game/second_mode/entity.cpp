/*
 * Marks an entity dead while keeping its other flags.
 */
#include "game/second_mode/entity.h"

namespace starvane {

void KillEntity(Entity* entity) {
  entity->flags |= FlagDead;
}

}  // namespace starvane
