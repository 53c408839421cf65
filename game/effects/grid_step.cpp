// The grid step. The pushes and pulls on a point read only its position of the previous
// step, so a first pass gives every interior point its forces; the second pass, row by
// row in place, adds the springs against neighbours already moved above and to the left
// and not yet moved below and to the right, then moves and clamps.
#include <cmath>

#include "game/effects/grid_forces.h"
#include "game/effects/grid_simulation.h"

namespace starvane {
namespace {

// Displacement from rest.
float Ex(const GridPoint& q) {
  return q.x - q.restX;
}
float Ey(const GridPoint& q) {
  return q.y - q.restY;
}

// Steps 7 to 9: springs and damping, the move, the clamp (x first; velocity kept).
void SpringMoveClamp(GridPoint* row, const GridTuning& t) {
  for (int32_t j = 1; j < kGridColumns - 1; ++j) {
    GridPoint& p = row[j];
    const GridPoint& up = row[j - kGridColumns];
    const GridPoint& down = row[j + kGridColumns];
    const GridPoint& left = row[j - 1];
    const GridPoint& right = row[j + 1];
    const float sx = ((Ex(up) + Ex(down)) + Ex(left)) + Ex(right);
    const float sy = ((Ey(up) + Ey(down)) + Ey(left)) + Ey(right);
    p.vx = std::fma(t.stiffness, std::fma(t.coupling, sx, -Ex(p)), p.vx) * t.damping;
    p.vy = std::fma(t.stiffness, std::fma(t.coupling, sy, -Ey(p)), p.vy) * t.damping;
    p.x = std::fma(p.vx, t.stepScale, p.x);
    p.y = std::fma(p.vy, t.stepScale, p.y);
    if (p.x <= t.arenaMinX) {
      p.x = t.clampMinX;
    }
    if (p.x >= t.arenaMaxX) {
      p.x = t.clampMaxX;
    }
    if (p.y <= t.arenaMinY) {
      p.y = t.clampMinY;
    }
    if (p.y >= t.arenaMaxY) {
      p.y = t.clampMaxY;
    }
  }
}

}  // namespace

void GridInfluences::Clear() {
  pullingCount = 0;
  pushingCount = 0;
  hasPushingShip = hasSpawningShip = hasBomb = false;
  cellStart.fill(0);
  shots.clear();
}

void GridInfluences::AddPulling(const GridPull& pull) {
  if (pullingCount < kGridAttractorCapacity) {
    pulling[pullingCount++] = pull;
  }
}

void GridInfluences::AddPushing(Point2 at) {
  if (pushingCount < kGridAttractorCapacity) {
    pushing[pushingCount++] = at;
  }
}

void StepGrid(GridPoint* points, const GridInfluences& influences, const GridTuning& tuning) {
  StepGrid(BestSimdPath(), points, influences, tuning);
}

void StepGrid(SimdPath path, GridPoint* points, const GridInfluences& influences,
              const GridTuning& tuning) {
  for (int32_t i = 1; i < kGridRows - 1; ++i) {
    ApplyGridForces(path, points + i * kGridColumns + 1, kGridColumns - 2, influences, tuning);
  }
  for (int32_t i = 1; i < kGridRows - 1; ++i) {
    SpringMoveClamp(points + i * kGridColumns, tuning);
  }
}

}  // namespace starvane
