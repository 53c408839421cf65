// The background grid: a lattice of 133 x 89 points held to their rest positions by
// springs, whose border never moves; the two vertex buffers its lines are drawn from,
// filled once with everything that never changes; and the arena walls drawn with it.
#pragma once

#include <array>
#include <cstdint>

#include "console/gfx/device.h"
#include "game/core/title_data.h"

namespace starvane {

constexpr int32_t kGridColumns = 133;
constexpr int32_t kGridRows = 89;
constexpr int32_t kGridPointCount = kGridColumns * kGridRows;
// Rows 1 to 87 with their 132 horizontal segments, columns 1 to 131 with their 88
// vertical ones.
constexpr int32_t kGridQuads = 23012;
constexpr int32_t kGridWallCapacity = 16;

struct GridPoint {
  float vx, vy;
  float x, y;
  float restX, restY;
};

struct GridWall {
  float x0, y0;
  float x1, y1;
  float nx, ny;  // unit normal, to the left of the direction from start to end
};

// Row-major: the point of row i and column j is element i x 133 + j.
GridPoint* GridPoints();
inline GridPoint& GridPointAt(int32_t row, int32_t column) {
  return GridPoints()[row * kGridColumns + column];
}

// The lattice at rest and both vertex buffers with their texture coordinates and colours,
// with the bound grid tuning; false (reported) when a buffer cannot be made.
bool MakeGrid(console::gfx::Device* device);
console::gfx::VertexBuffer* GridVertexBuffer(uint32_t index);

// Appends a wall while fewer than 16 are stored; a full table ignores it.
void AddGridWall(const Point2* start, const Point2* end);
const std::array<GridWall, kGridWallCapacity>& GridWalls();
int32_t GridWallCount();
// Empties the wall table, as at program start (tests and replays).
void ClearGridWalls();

}  // namespace starvane
