// The second game mode's world as the game flow starts and clears it.
#pragma once

namespace starvane {

// Starts a second-mode game: fresh entity lists, the craft with 3 lives and 3 bombs.
void StartGameWorld();
// Clears the entity lists and resets the spawner.
void ClearGameWorld();

}  // namespace starvane
