// The fixed order of the grid's line quads, which the start-up fill and every drawn frame
// share: rows 1 to 87 point by point (the segment to the right, then the one below), then
// the first segment of each column from row 0, then the first segment of each row from
// column 0.
#pragma once

#include <cstdint>

#include "game/effects/grid.h"
#include "game/effects/simd_path.h"

namespace starvane {

struct GridSegment {
  int32_t start;  // point indices
  int32_t end;
  int32_t line;  // the row of a horizontal segment, the column of a vertical one
};

template <typename F>
STARVANE_INLINE void ForEachGridQuad(F&& visit) {
  int32_t quad = 0;
  for (int32_t i = 1; i < kGridRows - 1; ++i) {
    for (int32_t j = 1; j < kGridColumns - 1; ++j) {
      const int32_t p = i * kGridColumns + j;
      visit(quad++, GridSegment{p, p + 1, i});
      visit(quad++, GridSegment{p, p + kGridColumns, j});
    }
  }
  for (int32_t j = 1; j < kGridColumns - 1; ++j) {
    visit(quad++, GridSegment{j, j + kGridColumns, j});
  }
  for (int32_t i = 1; i < kGridRows - 1; ++i) {
    const int32_t p = i * kGridColumns;
    visit(quad++, GridSegment{p, p + 1, i});
  }
}

}  // namespace starvane
