// What the render pass draws of the first game mode's objects.
#pragma once

namespace starvane {

// Walks the shatter effects, actors (players excepted), pickups, projectiles, killer
// markers and player ships, each list oldest first, and draws every live object's outline
// into the object and object-glow batches; the ship comes last, on top.
void DrawObjectLists();

}  // namespace starvane
