#include "game/core/grid_step_guard.h"

#include <atomic>

namespace starvane {
namespace {

// Written and read on the main thread; atomic so that a change from any other thread is
// reported by the assert rather than racing on the flag itself.
std::atomic<bool> inFlight{false};

}  // namespace

void SetGridStepInFlight(bool value) {
  inFlight.store(value, std::memory_order_relaxed);
}

bool GridStepInFlight() {
  return inFlight.load(std::memory_order_relaxed);
}

}  // namespace starvane
