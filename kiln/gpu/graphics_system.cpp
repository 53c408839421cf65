/*
 * Holds one process-wide graphics system pointer, atomic so that threads can set and read it,
 * without owning the object.
 */
#include "kiln/gpu/graphics_system.h"

#include <atomic>

namespace kiln::gpu {
namespace {

std::atomic<GraphicsSystem*> active_system = nullptr;

}  // namespace

void SetActiveGraphicsSystem(GraphicsSystem* system) {
  active_system = system;
}

GraphicsSystem* GetActiveGraphicsSystem() {
  return active_system;
}

}  // namespace kiln::gpu
