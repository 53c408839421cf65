// The lattice, the grid's vertex buffers and the wall table.
#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "console/gfx/objects.h"

#include "game/core/startup_failure.h"
#include "game/display/vertex2d.h"
#include "game/effects/effects.h"
#include "game/effects/grid.h"
#include "game/effects/grid_quads.h"
#include "game/effects/grid_tuning.h"
#include "kiln/base/never_destroyed.h"

namespace starvane {
namespace {

constexpr uint32_t kGridBufferBytes = kGridQuads * 4 * kVertex2DStride;

// The grid worker steps the lattice and the main loop draws it until the process ends.
kiln::NeverDestroyed<std::unique_ptr<GridPoint[]>> points;
// GridVertexBuffer picks one of this pair by the low bit of its index. MakeGrid releases and
// replaces both, so a pointer taken earlier must not be kept across a second call.
std::array<console::gfx::VertexBuffer*, 2> buffers{};
std::array<GridWall, kGridWallCapacity> walls{};
// Only the entries of walls below this count are in use, and GridWalls hands out the whole array,
// so a reader has to stop at GridWallCount.
int32_t wallCount = 0;

// Rest coordinate of lattice line n: ((n x scale) x step - 1) x max, the step and the
// subtraction fused.
float LatticeCoordinate(int32_t n, float scale, float step, float max) {
  const float scaled = static_cast<float>(n) * scale;
  return std::fma(scaled, step, -1.0f) * max;
}

Colour LineColour(int32_t n, const GridTuning& t) {
  switch (n & 3) {
    case 0:
      return {t.lineRG, t.lineRG, t.blue0, t.alpha0};
    case 2:
      return {t.lineRG, t.lineRG, t.blue2, t.alpha1};
    default:
      return {t.lineRG, t.lineRG, t.blue1, t.alpha1};
  }
}

// Fills only texture coordinates and colours, which depend on a quad's place in the order and not
// on where its points are; positions are left unwritten here.
void WriteFixedVertexData(console::gfx::VertexBuffer* buffer, const GridTuning& t) {
  auto* v = static_cast<Vertex2D*>(console::gfx::LockVertexBuffer(buffer, 0, 0, 0));
  const float lo = t.lineTexLow, hi = t.lineTexHigh;
  // Read together with vs, the corners run round the quad: (lo, lo), (hi, lo), (hi, hi), (lo, hi).
  const float us[4] = {lo, hi, hi, lo};
  const float vs[4] = {lo, lo, hi, hi};
  ForEachGridQuad([&](int32_t quad, const GridSegment& segment) {
    const Colour c = LineColour(segment.line, t);
    for (int k = 0; k < 4; ++k) {
      // Quad 3 owns vertices 12 to 15.
      Vertex2D& out = v[4 * quad + k];
      out.u = us[k];
      out.v = vs[k];
      out.r = c.r;
      out.g = c.g;
      out.b = c.b;
      out.a = c.a;
    }
  });
  console::gfx::UnlockVertexBuffer(buffer);
}

}  // namespace

GridPoint* GridPoints() {
  return points->get();
}

// Making the lattice again frees the old points, so no step or draw may still be using them. On
// failure it reports and returns at once, with the new lattice already in place.
bool MakeGrid(console::gfx::Device* device) {
  const GridTuning& t = GetGridTuning();
  *points = std::make_unique<GridPoint[]>(kGridPointCount);
  for (int32_t i = 0; i < kGridRows; ++i) {
    const float y = LatticeCoordinate(i, t.latticeScale, t.rowStep, t.arenaMaxY);
    for (int32_t j = 0; j < kGridColumns; ++j) {
      const float x = LatticeCoordinate(j, t.latticeScale, t.columnStep, t.arenaMaxX);
      // Position equals rest and velocity is zero, so the springs have nothing to pull on until a
      // force acts. Border points keep these values, since StepGrid moves interior points only.
      GridPointAt(i, j) = {0.0f, 0.0f, x, y, x, y};
    }
  }
  for (console::gfx::VertexBuffer*& buffer : buffers) {
    console::gfx::ReleaseResource(buffer);  // a grid made again lets go of the old ones
    buffer = console::gfx::CreateVertexBuffer(device, kGridBufferBytes, 0, 0);
    if (buffer == nullptr) {
      ReportStartupFailure(fmt::format("The grid vertex buffer of {} bytes could not be created.",
                                       kGridBufferBytes));
      return false;
    }
    WriteFixedVertexData(buffer, t);
  }
  return true;
}

console::gfx::VertexBuffer* GridVertexBuffer(uint32_t index) {
  return buffers[index & 1];
}

// A wall beyond the capacity is dropped without notice. The two ends must differ, because the
// normal is scaled by one over their distance.
void AddGridWall(const Point2* start, const Point2* end) {
  if (wallCount >= kGridWallCapacity) {
    return;
  }
  GridWall& w = walls[wallCount++];
  w.x0 = start->x;
  w.y0 = start->y;
  w.x1 = end->x;
  w.y1 = end->y;
  const float dx = w.x1 - w.x0, dy = w.y1 - w.y0;
  const float r = 1.0f / std::sqrt(std::fma(dy, dy, dx * dx));
  // The unit normal is the direction turned a quarter: a wall from (0, 0) to (0, 10) has r = 0.1
  // and normal (1, 0). Swapping start and end flips it.
  w.nx = dy * r;
  w.ny = -(dx * r);
}

// Appends to the table without clearing it. The corner order, up the low-x side first, makes all
// four normals point into the arena, and the repeated first corner closes the loop.
void AddArenaBorder() {
  const GridTuning& t = GetGridTuning();
  const Point2 corners[5] = {{t.arenaMinX, t.arenaMinY},
                             {t.arenaMinX, t.arenaMaxY},
                             {t.arenaMaxX, t.arenaMaxY},
                             {t.arenaMaxX, t.arenaMinY},
                             {t.arenaMinX, t.arenaMinY}};
  for (int k = 0; k < 4; ++k) {
    AddGridWall(&corners[k], &corners[k + 1]);
  }
}

const std::array<GridWall, kGridWallCapacity>& GridWalls() {
  return walls;
}

int32_t GridWallCount() {
  return wallCount;
}

void ClearGridWalls() {
  walls = {};
  wallCount = 0;
}

}  // namespace starvane
