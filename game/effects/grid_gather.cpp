// What the first mode's objects contribute to a grid step, read once before the points
// are visited: the awake attractors, the ships, the oldest bomb blast and every shot by its
// shot-grid cell.
#include "game/effects/grid.h"
#include "game/effects/grid_simulation.h"
#include "game/effects/grid_tuning.h"
#include "game/objects/attractor.h"
#include "game/objects/game_object.h"
#include "game/objects/object_world.h"
#include "game/objects/player_ship.h"
#include "game/objects/projectile.h"
#include "kiln/base/never_destroyed.h"

namespace starvane {
namespace {

constexpr float kCellSize = 32.0f;

// Awake attractors of a game pull with their pulse; one hit this frame pushes instead.
void GatherAttractors(ObjectList& attractors, GridInfluences* in) {
  attractors.ForEach<Attractor>([in](const Attractor& a) {
    if (a.active == 0 || a.background != 0) {
      return;
    }
    if (a.pushed != 0) {
      in->AddPushing(a.position);
    } else {
      in->AddPulling({a.position.x, a.position.y, a.pulse + 1.0f});
    }
  });
}

// A shown ship pushes (the last one before the walk stops); a materialising ship pulls
// and ends the walk.
void GatherShips(ObjectList& ships, GridInfluences* in) {
  for (const ObjectListNode* node = ships.sentinel().next; node->owner != nullptr;
       node = node->next) {
    const auto& ship = *static_cast<const PlayerShip*>(node->owner);
    if (ship.shown != 0) {
      in->hasPushingShip = true;
      in->pushingShip = ship.position;
    }
    if (ship.Has(kSpawning)) {
      in->hasSpawningShip = true;
      in->spawningShip = ship.position;
      return;
    }
  }
}

void GatherShots(ObjectGrid& shotGrid, GridInfluences* in) {
  for (int32_t cell = 0; cell < kShotCellSide * kShotCellSide; ++cell) {
    in->cellStart[cell] = static_cast<uint32_t>(in->shots.size());
    const Point2 centre{(float(cell % kShotCellSide) + 0.5f) * kCellSize,
                        (float(cell / kShotCellSide) + 0.5f) * kCellSize};
    shotGrid.ForEachInBox<Projectile>(centre, 0.25f * kCellSize, [&](const Projectile& shot) {
      in->shots.push_back({shot.position.x, shot.position.y, shot.gridPush});
    });
  }
  in->cellStart.back() = static_cast<uint32_t>(in->shots.size());
}

GridInfluences& StepInfluences() {
  // Its shot table keeps its room between steps; the grid worker reads it to the end.
  static kiln::NeverDestroyed<GridInfluences> influences;
  return *influences;
}

}  // namespace

void GatherGridInfluences(GridInfluences* in) {
  in->Clear();
  ObjectWorld& world = GetObjectWorld();
  GatherAttractors(world.list(ListId::kAttractors), in);
  GatherShips(world.list(ListId::kShips), in);
  ObjectList& blasts = world.list(ListId::kBombBlasts);
  if (!blasts.Empty()) {
    in->hasBomb = true;
    in->bomb = blasts.sentinel().next->owner->position;
  }
  if (world.shotGrid().Created()) {
    GatherShots(world.shotGrid(), in);
  }
}

void SimulateGrid() {
  GridInfluences& influences = StepInfluences();
  GatherGridInfluences(&influences);
  StepGrid(GridPoints(), influences, GetGridTuning());
}

}  // namespace starvane
