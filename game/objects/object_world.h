// The first game mode's object world as the core's world step drives it.
#pragma once

#include "game/core/achievements.h"
#include "game/core/title_data.h"

namespace starvane {

// The first mode's objects, reached through their lists.
class ObjectWorld {
 public:
  // Destroys every object whose Dead flag is set.
  void PurgeDeadObjects();
  // Destroys every object.
  void DeleteAllObjects();
  // Ticks every live ship of the ship list, in list order.
  void TickPlayers();
  // Ticks every object of the all-objects list that is neither dead nor a ship, testing
  // the flags as the walk reaches each object.
  void TickOthers();
};
ObjectWorld& GetObjectWorld();

// The object grid and the shot grid, freshly made (an old grid is freed first).
void InitObjectGrids();

void CollideProjectiles();
void CollidePickupsWithPlayers();

class PlayerShip;
// The first ship of the ship list whose Dead flag is clear, or null.
PlayerShip* FirstLivePlayer();
Point2 ShipPosition(const PlayerShip& ship);
// What the score bookkeeping and the achievements read of the ship.
ShipProgress ShipProgressOf(const PlayerShip& ship);
// A new ship at `position`.
void SpawnPlayerShip(Point2 position);

// The spawn director: its reset values for a new game, and its step of a frame.
void ResetSpawnDirector();
void UpdateSpawnDirector();
// A random arena point at least `minimumDistance` from the ship.
Point2 FindSpawnPoint(float minimumDistance);

// A background attractor of the attract mode at `position`: no outline, active at once.
void SpawnBackgroundAttractor(Point2 position);

}  // namespace starvane
