/*
 * Keeps a single device pointer for all callers; replacing it destroys nothing.
 */
#include "game/display/display_device.h"

namespace starvane {
namespace {

console::gfx::Device* g_device = nullptr;

}  // namespace

console::gfx::Device* GetDevice() {
  return g_device;
}

void SetDevice(console::gfx::Device* device) {
  g_device = device;
}

}  // namespace starvane
