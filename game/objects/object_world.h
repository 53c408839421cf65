// The first game mode's object world as the core's world step drives it: the thirteen
// object lists, the object and shot grids, the live-enemy count, the outlines built once
// and the ship's exhaust phase. All of it lives in one instance, which tests and replays
// reset; every object comes from its allocation function.
#pragma once

#include <array>
#include <functional>
#include <new>
#include <utility>

#include "game/core/achievements.h"
#include "game/core/title_data.h"
#include "game/objects/object_grid.h"
#include "game/objects/object_list.h"

namespace starvane {

enum class ListId : int32_t {
  kAllObjects,
  kActors,
  kShips,
  kProjectiles,
  kKillerMarkers,
  kPickups,
  kShatters,
  kBombBlasts,
  kShotDeflectors,
  kPairedDrones,
  kHoppers,
  kAttractors,
  kChainSegments,
  kCount,
};

constexpr int32_t kShipAndRingPoints = 64;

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

  // Fresh grids (the world is emptied first, so no ring points into a freed block);
  // false when the heap cannot supply them.
  bool InitGrids();
  // Empties the world and puts its state back to that of a fresh program run.
  void Reset();

  ObjectList& list(ListId id) { return lists_[static_cast<size_t>(id)]; }
  ObjectGrid& objectGrid() { return objectGrid_; }
  ObjectGrid& shotGrid() { return shotGrid_; }

  // Objects and their owned arrays come from here; null when the heap cannot supply
  // them or a test refuses the allocation.
  template <typename T, typename... Args>
  T* Make(Args&&... args) {
    if (refuseAllocation && refuseAllocation()) {
      return nullptr;
    }
    return new (std::nothrow) T(std::forward<Args>(args)...);
  }
  // The same for an object whose position is worked out only once its storage exists:
  // `position` (a callable) is not called when the allocation fails.
  template <typename T, typename F>
  T* MakeAt(F&& position) {
    if (refuseAllocation && refuseAllocation()) {
      return nullptr;
    }
    void* storage = ::operator new(sizeof(T), std::nothrow);
    if (storage == nullptr) {
      return nullptr;
    }
    return new (storage) T(position());
  }
  template <typename T>
  T* MakeArray(size_t count) {
    if (refuseAllocation && refuseAllocation()) {
      return nullptr;
    }
    return new (std::nothrow) T[count]();
  }
  // Asked before each allocation; answering true makes it fail.
  std::function<bool()> refuseAllocation;

  int32_t liveEnemyCount = 0;
  // The ship-and-ring outline, built by the first ship.
  bool shipShapeBuilt = false;
  std::array<Point2, kShipAndRingPoints> shipAndRing{};
  float exhaustPhase = 0.0f;

 private:
  std::array<ObjectList, static_cast<size_t>(ListId::kCount)> lists_;
  ObjectGrid objectGrid_;
  ObjectGrid shotGrid_;
};
ObjectWorld& GetObjectWorld();

// Binds the first mode's tuning from the title data and makes the object grid and the
// shot grid (an old grid is freed first); a failure stops start-up.
void InitObjectGrids();

void CollideProjectiles();
void CollidePickupsWithPlayers();
// The objects' share of a world step: the dead purged, the ships ticked, then every other
// object, then the shots and the pickups collided.
void StepObjects();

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

// A background attractor of the attract mode: no outline, active at once. Its place is
// asked of `position` only once the attractor's storage exists, so a failed allocation
// draws no random numbers.
void SpawnBackgroundAttractor(const std::function<Point2()>& position);

}  // namespace starvane
