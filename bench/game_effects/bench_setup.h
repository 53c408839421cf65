// Set-up the effects benchmarks share: the tuning the build packed, a graphics device of
// the null system that lives for the whole run, guest threads for the grid worker's
// hand-over, and a full particle pool.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "console/gfx/device.h"
#include "game/effects/particles.h"

namespace starvane {

// The packed title image's bytes.
std::vector<uint8_t> ReadBenchTitleImage();
// A 1280 x 720 device; created once, never released.
console::gfx::Device* BenchDevice();
// Runs `body` on a guest thread of a runtime whose function table holds the grid worker,
// and returns when it has ended. The runtime lives for the whole run, so a worker started
// by one body serves the next.
void RunOnGuestThread(std::function<void()> body);
// Starts the grid worker on that runtime, once per run; the grid must exist.
void StartBenchGridWorker();

// Adds `count` long-lived particles to an empty pool (all of it by default): particle k
// moves at 1 to 4 units a frame in its own direction, every tenth starting outside the
// arena (spray that ignores the walls).
void FillParticlePool(int32_t count = kParticlePoolSize);

}  // namespace starvane
