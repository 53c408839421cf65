// Set-up the effects benchmarks share: the tuning the build packed, a graphics device of
// the null system that lives for the whole run, and guest threads for the grid worker's
// hand-over.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "console/gfx/device.h"

namespace starvane {

// The packed title image's bytes.
std::vector<uint8_t> ReadBenchTitleImage();
// A 1280 x 720 device; created once, never released.
console::gfx::Device* BenchDevice();
// Runs `body` on a guest thread of a runtime whose function table holds the grid worker,
// and returns when it has ended. The runtime lives for the whole run, so a worker started
// by one body serves the next.
void RunOnGuestThread(std::function<void()> body);

}  // namespace starvane
