/*
 * Adds the pushes and pulls of shots, objects, ships and a bomb to the velocities of grid points.
 * Positions are only read, so no point's result depends on another's. ApplyGridForces runs the
 * object terms and then the shot terms for every point, eight points at a time for the object
 * terms where AVX2 is available. Shots are looked up through a wrapping cell table, while the
 * other influences are tested one by one.
 */
#include "game/effects/grid_forces.h"

#include <cmath>

#include "game/core/float_ops.h"

namespace starvane {
namespace {

// The shot grid's column (or row) of a coordinate.
int32_t ShotCellOf(float coordinate) {
  // The shift rounds down, so -1 becomes cell -1, and the mask wraps that to the last cell. This
  // needs a side that is a power of two.
  return (TruncateToInt32(coordinate) >> kShotCellShift) & (kShotCellSide - 1);
}

}  // namespace

void ApplyShotTerms(GridPoint& p, const GridInfluences& in, const GridTuning& t) {
  // The ship's push strength also serves as the half width of the search box. A shot reaching
  // farther than this can lie in a cell that is not visited.
  const float h = t.shipPush;
  const int32_t cx0 = ShotCellOf(p.x - h), cx1 = ShotCellOf(p.x + h);
  const int32_t cy0 = ShotCellOf(p.y - h), cy1 = ShotCellOf(p.y + h);
  // The mask makes the count right across the wrap: with a side of 16, cells 15 to 1 give (-14 &
  // 15) + 1 = 3 columns. The box must stay narrower than the whole table.
  const int32_t columns = ((cx1 - cx0) & (kShotCellSide - 1)) + 1;
  const int32_t rows = ((cy1 - cy0) & (kShotCellSide - 1)) + 1;
  for (int32_t r = 0, cy = cy0; r < rows; ++r, cy = (cy + 1) & (kShotCellSide - 1)) {
    for (int32_t c = 0, cx = cx0; c < columns; ++c, cx = (cx + 1) & (kShotCellSide - 1)) {
      const int32_t cell = cy * kShotCellSide + cx;
      // A cell's shots run up to the start of the next cell, so cellStart needs one entry more
      // than there are cells.
      for (uint32_t k = in.cellStart[cell]; k < in.cellStart[cell + 1]; ++k) {
        const GridShot& s = in.shots[k];
        const float dx = s.x - p.x, dy = s.y - p.y;
        const float d2 = std::fma(dy, dy, dx * dx);
        // Wrapping puts distant shots in the same cell, and the radius test drops them. The lower
        // bound keeps the division away from zero.
        if (d2 >= 1.0f && d2 <= s.radiusSq) {
          const float r = 1.0f / std::sqrt(d2);
          p.vx = std::fma(-(dx * r), t.latticeScale, p.vx);
          p.vy = std::fma(-(dy * r), t.latticeScale, p.vy);
        }
      }
    }
  }
}

void ApplyObjectTerms(GridPoint& p, const GridInfluences& in, const GridTuning& t) {
  for (int32_t k = 0; k < in.pullingCount; ++k) {
    const GridPull& a = in.pulling[k];
    const float dx = a.x - p.x, dy = a.y - p.y;
    const float dist = std::sqrt(std::fma(dy, dy, dx * dx));
    if (dist >= 1.0f) {
      const float r = 1.0f / dist;
      // The pull grows as the distance shrinks until it passes the cap, then the substitute is
      // used: with a reach of 100 and a cap of 5, distance 50 gives 2 and distance 10 gives the
      // substitute.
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
    // The negative size turns the shared pull into a push away from the bomb.
    constant(in.bomb, -t.bombPush);
  }
  if (in.hasPushingShip) {
    const float dx = in.pushingShip.x - p.x, dy = in.pushingShip.y - p.y;
    const float d2 = std::fma(dy, dy, dx * dx);
    // Here attractorReach bounds the squared distance, unlike its use as a numerator above.
    if (d2 > 1.0f && d2 < t.attractorReach) {
      const float q = 1.0f / d2;
      // Dividing by the squared distance leaves a push that falls off as 1 / distance: at dx 10
      // and dy 0 it is a tenth of shipPush.
      p.vx = std::fma(-(dx * q), t.shipPush, p.vx);
      p.vy = std::fma(-(dy * q), t.shipPush, p.vy);
    }
  }
}

void ApplyGridForces(SimdPath path, GridPoint* points, int32_t count,
                     const GridInfluences& influences, const GridTuning& tuning) {
  int32_t k = 0;
  if (HasAvx2(path)) {
    for (; k + 8 <= count; k += 8) {
      ApplyObjectTermsAvx2(points + k, influences, tuning);
      for (int32_t lane = 0; lane < 8; ++lane) {
        ApplyShotTerms(points[k + lane], influences, tuning);
      }
    }
  }
  // Takes what the groups of eight leave, or every point without AVX2: of 133 points, 128 go in
  // groups and 5 come here. The terms keep the same order on both paths, because float sums depend
  // on it.
  for (; k < count; ++k) {
    ApplyObjectTerms(points[k], influences, tuning);
    ApplyShotTerms(points[k], influences, tuning);
  }
}

}  // namespace starvane
