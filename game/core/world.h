// The first game mode's world as the game flow drives it.
#pragma once

namespace starvane {

// The first mode's object world: its operations walk the all-objects list.
class ObjectWorld {
 public:
  // Destroys every object whose dead flag is set.
  void PurgeDeadObjects();
  // Destroys every object.
  void DeleteAllObjects();
};
ObjectWorld& GetObjectWorld();

// Builds a fresh first-mode world; the ship appears when the respawn delay has run out.
void StartGameA();

}  // namespace starvane
