// The two spatial hashes of the first mode: 32 x 32 cells of 32 x 32 units that repeat
// every 1024 units, so every position, however far out, has a cell. The object grid
// holds the Actors, the shot grid the Projectiles; each member's grid link sits in the
// ring of the cell of its position.
#pragma once

#include <cstdint>
#include <memory>

#include "game/core/title_data.h"
#include "game/objects/object_list.h"

namespace starvane {

constexpr int32_t kGridSide = 32;
constexpr int32_t kGridCells = kGridSide * kGridSide;
constexpr int32_t kCellShift = 5;  // 32 units per cell

struct GridLink {
  explicit GridLink(GameObject* owner) : node(owner) {}
  ObjectListNode node;
  int32_t cellIndex = -1;  // -1: in no ring
};

// The column (or row) of one coordinate: saturating truncation, then the cell bits.
int32_t GridColumnOf(float coordinate);
int32_t GridCellOf(Point2 position);

class ObjectGrid {
 public:
  // A fresh block of empty cells; false when the heap cannot supply it.
  bool Create();
  bool Created() const { return cells_ != nullptr; }
  bool Empty() const;

  // Moves the link to the tail of the ring of `position`'s cell, unless it is there.
  void Relink(GridLink& link, Point2 position);

  // Visits every member of the cells of the box of centre `centre` and half size `half`,
  // row by row from the low corner, each ring oldest first. The cell indices wrap, so a
  // box across a 1024-unit seam sees both sides; a box 32 or more cells wide (or high)
  // visits each column (or row) once.
  template <typename T, typename F>
  void ForEachInBox(Point2 centre, float half, F&& visit);

 private:
  struct Cell {
    ObjectList ring;
  };
  std::unique_ptr<Cell[]> cells_;
};

// How many cells one side of a box covers, from the unwrapped integer coordinates of
// its ends.
int32_t GridSpan(float low, float high);

template <typename T, typename F>
void ObjectGrid::ForEachInBox(Point2 centre, float half, F&& visit) {
  float left = centre.x - half;
  float right = centre.x + half;
  float bottom = centre.y - half;
  float top = centre.y + half;
  int32_t column0 = GridColumnOf(left);
  int32_t row = GridColumnOf(bottom);
  int32_t columns = GridSpan(left, right);
  int32_t rows = GridSpan(bottom, top);
  for (int32_t r = 0; r < rows; ++r, row = (row + 1) & (kGridSide - 1)) {
    int32_t column = column0;
    for (int32_t c = 0; c < columns; ++c, column = (column + 1) & (kGridSide - 1)) {
      cells_[row * kGridSide + column].ring.template ForEach<T>(visit);
    }
  }
}

}  // namespace starvane
