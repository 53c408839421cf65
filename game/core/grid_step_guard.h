// Whether the grid worker may be stepping: from the world step's kick to the render pass's
// wait. The step reads the first mode's object lists and cells without a lock, so nothing
// may change them in that window; debug builds check it wherever they change.
#pragma once

#include <cassert>

namespace starvane {

void SetGridStepInFlight(bool inFlight);
bool GridStepInFlight();

}  // namespace starvane

// Placed in every change of an object list or cell.
#define STARVANE_ASSERT_NO_GRID_STEP() \
  assert(!::starvane::GridStepInFlight() && "object lists changed while the grid steps")
