// What the grid's drawing keeps between frames.
#pragma once

#include <cstdint>

namespace starvane {

// The fade, also the half width of every line: eases to 1 while a first-mode game is on.
float GridFade();
// The buffer the last drawn frame filled.
uint32_t GridBufferIndex();
// Both back to their start values, 0 (tests and replays).
void ResetGridDrawing();

}  // namespace starvane
