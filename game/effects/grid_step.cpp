// The grid step. The pushes and pulls on a point read only its position of the previous
// step, so a first pass gives every interior point its forces; the second pass, row by
// row in place, adds the springs against neighbours already moved above and to the left
// and not yet moved below and to the right, then moves and clamps.
#include <cmath>

#include "game/core/float_ops.h"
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

// The shot grid's column (or row) of a coordinate.
int32_t ShotCellOf(float coordinate) {
  return (TruncateToInt32(coordinate) >> kShotCellShift) & (kShotCellSide - 1);
}

void ApplyShots(GridPoint& p, const GridInfluences& in, const GridTuning& t) {
  const float h = t.shipPush;
  const int32_t cx0 = ShotCellOf(p.x - h), cx1 = ShotCellOf(p.x + h);
  const int32_t cy0 = ShotCellOf(p.y - h), cy1 = ShotCellOf(p.y + h);
  const int32_t columns = ((cx1 - cx0) & (kShotCellSide - 1)) + 1;
  const int32_t rows = ((cy1 - cy0) & (kShotCellSide - 1)) + 1;
  for (int32_t r = 0, cy = cy0; r < rows; ++r, cy = (cy + 1) & (kShotCellSide - 1)) {
    for (int32_t c = 0, cx = cx0; c < columns; ++c, cx = (cx + 1) & (kShotCellSide - 1)) {
      const int32_t cell = cy * kShotCellSide + cx;
      for (uint32_t k = in.cellStart[cell]; k < in.cellStart[cell + 1]; ++k) {
        const GridShot& s = in.shots[k];
        const float dx = s.x - p.x, dy = s.y - p.y;
        const float d2 = std::fma(dy, dy, dx * dx);
        if (d2 >= 1.0f && d2 <= s.radiusSq) {
          const float r = 1.0f / std::sqrt(d2);
          p.vx = std::fma(-(dx * r), t.latticeScale, p.vx);
          p.vy = std::fma(-(dy * r), t.latticeScale, p.vy);
        }
      }
    }
  }
}

// Steps 1 to 6 of one point: pulls, pushes, the ships, the bomb and the shots, in order.
void ApplyForces(GridPoint& p, const GridInfluences& in, const GridTuning& t) {
  for (int32_t k = 0; k < in.pullingCount; ++k) {
    const GridPull& a = in.pulling[k];
    const float dx = a.x - p.x, dy = a.y - p.y;
    const float dist = std::sqrt(std::fma(dy, dy, dx * dx));
    if (dist >= 1.0f) {
      const float r = 1.0f / dist;
      const float f = ClampBelow(t.attractorReach * r, t.attractorCap, t.attractorCapValue);
      p.vx = std::fma(r * dx * a.strength, f, p.vx);
      p.vy = std::fma(r * dy * a.strength, f, p.vy);
    }
  }
  for (int32_t k = 0; k < in.pushingCount; ++k) {
    const Point2& a = in.pushing[k];
    const float dx = a.x - p.x, dy = a.y - p.y;
    const float dist = std::sqrt(std::fma(dy, dy, dx * dx));
    if (dist >= 1.0f) {
      const float r = 1.0f / dist;
      const float f = ClampBelow(t.arenaMaxY * r, t.repelCap, t.repelCapValue);
      p.vx = std::fma(-(r * dx), f, p.vx);
      p.vy = std::fma(-(r * dy), f, p.vy);
    }
  }
  // A pull or push of constant size towards or away from `o`, at any distance beyond 1.
  auto constant = [&](const Point2& o, float size) {
    const float dx = o.x - p.x, dy = o.y - p.y;
    const float dist = std::sqrt(std::fma(dy, dy, dx * dx));
    if (dist >= 1.0f) {
      const float r = 1.0f / dist;
      p.vx = std::fma(dx * r, size, p.vx);
      p.vy = std::fma(dy * r, size, p.vy);
    }
  };
  if (in.hasSpawningShip) {
    constant(in.spawningShip, t.spawnPull);
  }
  if (in.hasBomb) {
    constant(in.bomb, -t.bombPush);
  }
  if (in.hasPushingShip) {
    const float dx = in.pushingShip.x - p.x, dy = in.pushingShip.y - p.y;
    const float d2 = std::fma(dy, dy, dx * dx);
    if (d2 > 1.0f && d2 < t.attractorReach) {
      const float q = 1.0f / d2;
      p.vx = std::fma(-(dx * q), t.shipPush, p.vx);
      p.vy = std::fma(-(dy * q), t.shipPush, p.vy);
    }
  }
  ApplyShots(p, in, t);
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
  for (int32_t i = 1; i < kGridRows - 1; ++i) {
    GridPoint* row = points + i * kGridColumns;
    for (int32_t j = 1; j < kGridColumns - 1; ++j) {
      ApplyForces(row[j], influences, tuning);
    }
  }
  for (int32_t i = 1; i < kGridRows - 1; ++i) {
    SpringMoveClamp(points + i * kGridColumns, tuning);
  }
}

}  // namespace starvane
