// The console's controller query over the runtime's input system.
#pragma once

#include <cstdint>

namespace console::xam {

// Bits of XInputGamepad::buttons.
enum XInputButton : uint16_t {
  kXInputDpadUp = 0x0001,
  kXInputDpadDown = 0x0002,
  kXInputDpadLeft = 0x0004,
  kXInputDpadRight = 0x0008,
  kXInputStart = 0x0010,
  kXInputBack = 0x0020,
  kXInputLeftThumb = 0x0040,
  kXInputRightThumb = 0x0080,
  kXInputLeftShoulder = 0x0100,
  kXInputRightShoulder = 0x0200,
  kXInputA = 0x1000,
  kXInputB = 0x2000,
  kXInputX = 0x4000,
  kXInputY = 0x8000,
};

struct XInputGamepad {
  uint16_t buttons = 0;
  uint8_t leftTrigger = 0;
  uint8_t rightTrigger = 0;
  int16_t thumbLX = 0;
  int16_t thumbLY = 0;  // positive is up
  int16_t thumbRX = 0;
  int16_t thumbRY = 0;  // positive is up
};

struct XInputState {
  uint32_t packetNumber = 0;
  XInputGamepad gamepad;
};

// Fills `state` for controller `user_index` (0 to 3): kErrorSuccess, or
// kErrorDeviceNotConnected when no pad is there (or the runtime has no input system).
uint32_t XInputGetState(uint32_t user_index, XInputState* state);

}  // namespace console::xam
