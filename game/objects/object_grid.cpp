/*
 * Maps positions to wrapping cells and moves grid links between the cells' rings. Create must
 * succeed before Empty or Relink, which use the cells unchecked.
 */
#include "game/objects/object_grid.h"

#include <new>

#include "game/core/float_ops.h"

namespace starvane {

int32_t GridColumnOf(float coordinate) {
  // 1030 gives column 32, masked to 0; -1.5 truncates to -1 and lands in column 31.
  return (TruncateToInt32(coordinate) >> kCellShift) & (kGridSide - 1);
}

int32_t GridCellOf(Point2 position) {
  return GridColumnOf(position.y) * kGridSide + GridColumnOf(position.x);
}

int32_t GridSpan(float low, float high) {
  int64_t first = TruncateToInt32(low) >> kCellShift;
  int64_t last = TruncateToInt32(high) >> kCellShift;
  if (last - first >= kGridSide) {
    return kGridSide;
  }
  return static_cast<int32_t>(((last - first) & (kGridSide - 1)) + 1);
}

bool ObjectGrid::Create() {
  STARVANE_ASSERT_NO_GRID_STEP();
  cells_.reset();
  cells_.reset(new (std::nothrow) Cell[kGridCells]);
  return cells_ != nullptr;
}

bool ObjectGrid::Empty() const {
  for (int32_t i = 0; i < kGridCells; ++i) {
    if (!cells_[i].ring.Empty()) {
      return false;
    }
  }
  return true;
}

void ObjectGrid::Relink(GridLink& link, Point2 position) {
  int32_t cell = GridCellOf(position);
  if (cell == link.cellIndex) {
    return;
  }
  // Append overwrites the node's links without detaching it, so it must leave the old ring first.
  link.node.Unlink();
  link.cellIndex = -1;
  cells_[cell].ring.Append(link.node);
  link.cellIndex = cell;
}

}  // namespace starvane
