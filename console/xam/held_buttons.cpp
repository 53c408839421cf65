/*
 * Masks a pad's buttons with that pad's ignored set, under one lock.
 */
#include "console/xam/held_buttons.h"

namespace console::xam {

uint16_t HeldButtons::Filter(uint32_t pad, uint16_t buttons, bool screen_open) {
  std::lock_guard lock(mutex_);
  uint16_t& ignored = ignored_.at(pad);
  if (screen_open) {
    ignored = 0xFFFF;
    return 0;
  }
  // With 0x0011 held at closing, the mask shrinks from 0xFFFF to 0x0011; releasing 0x0010 leaves
  // just 0x0001 hidden.
  ignored &= buttons;  // a released button counts again
  return buttons & static_cast<uint16_t>(~ignored);
}

}  // namespace console::xam
