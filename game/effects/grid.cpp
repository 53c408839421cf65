// The grid entry points, empty until the grid lands.
#include "game/effects/background_drawing.h"
#include "game/effects/effects.h"

namespace starvane {

void InitGrid() {}
void AddArenaBorder() {}

console::kernel::Handle GetGridStartEvent() {
  return console::kernel::kNullHandle;
}

uint64_t GetGridStepTicks() {
  return 0;
}

void WaitForGridStep() {}

void DrawGrid(bool) {}

}  // namespace starvane
