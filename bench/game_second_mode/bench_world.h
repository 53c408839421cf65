// What the second mode's benchmarks share: the authored tuning bound once, render
// resources without a graphics system, and one frame's drawing into the object batches.
#pragma once

#include <cstdint>

namespace starvane::bench {

// Binds the packed title data's tunings (first call only), with controller 0 playing.
void SetUpBenchWorld();

// Empties the batches, runs `draw` into the object and object-glow batches and flushes
// them as the render pass does; answers the slots the two batches used.
int32_t DrawIntoObjectBatches(void (*draw)());

}  // namespace starvane::bench
