// One step of the background grid: the objects' pushes and pulls on every interior point,
// then springs, damping, the move and the clamp. What the objects contribute is gathered
// first into a fixed record, so the step reads no object while it runs.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/core/title_data.h"
#include "game/effects/grid.h"
#include "game/effects/grid_tuning.h"
#include "game/effects/simd_path.h"

namespace starvane {

constexpr int32_t kGridAttractorCapacity = 32;
constexpr int32_t kShotCellSide = 32;  // the shot grid: 32 x 32 cells of 32 units
constexpr int32_t kShotCellShift = 5;

struct GridPull {
  float x, y, strength;
};

struct GridShot {
  float x, y;
  float radiusSq;  // the squared radius within which it pushes
};

struct GridInfluences {
  std::array<GridPull, kGridAttractorCapacity> pulling{};
  int32_t pullingCount = 0;
  std::array<Point2, kGridAttractorCapacity> pushing{};
  int32_t pushingCount = 0;
  bool hasPushingShip = false;
  Point2 pushingShip;
  bool hasSpawningShip = false;
  Point2 spawningShip;
  bool hasBomb = false;
  Point2 bomb;
  // The shots of each shot-grid cell, cell by cell and each cell oldest first: cell c
  // holds shots[cellStart[c]] up to shots[cellStart[c + 1]].
  std::array<uint32_t, kShotCellSide * kShotCellSide + 1> cellStart{};
  std::vector<GridShot> shots;

  // No attractor, ship, bomb or shot.
  void Clear();
  // Appends an attractor to its set unless the set is full.
  void AddPulling(const GridPull& pull);
  void AddPushing(Point2 at);
};

// The objects' contributions of this frame.
void GatherGridInfluences(GridInfluences* influences);

// One step of the 131 x 87 interior points in place; the border stays as it is. The
// forces take the fastest path the processor has, or the one given.
void StepGrid(GridPoint* points, const GridInfluences& influences, const GridTuning& tuning);
// The step on the path given.
void StepGrid(SimdPath path, GridPoint* points, const GridInfluences& influences,
              const GridTuning& tuning);

// The gather and the step, on the title's grid; the worker's job.
void SimulateGrid();

}  // namespace starvane
