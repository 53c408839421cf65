// The gravity well's two area effects on the entities of all three lists: the swirling
// pull that also swallows enemies, and the blast that pushes everything in reach away.
#pragma once

#include "game/second_mode/entity_lists.h"

namespace starvane {

class GravityWell;

// Over one list: swallows enemies inside the well's grown radius (at most five a frame;
// beyond that an enemy is neither swallowed nor pulled), and pulls the rest within reach
// along a swirl. An entity exactly at the centre has no direction and is not pulled.
void AttractToWell(GravityWell* well, EntityList& list);
// Over one list: pushes every live entity but `centre` within reach straight away from it,
// harder the closer (an entity exactly at the centre has no direction and stays).
void RadialImpulse(const Entity* centre, EntityList& list);

// Both over the main list, the shot list and the shard list, in that order.
void AttractToWellEverywhere(GravityWell* well);
void RadialImpulseEverywhere(const Entity* centre);

}  // namespace starvane
