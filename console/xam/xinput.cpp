/*
 * Turns the input system's pad state into the console's, silenced while a system screen is open.
 */
#include "console/xam/xinput.h"

#include "console/kernel/win32_errors.h"
#include "console/xam/held_buttons.h"
#include "console/xam/system_screens.h"
#include "kiln/input/input_system.h"

namespace console::xam {
namespace {

// One filter lasts across calls, because it has to remember which buttons to keep ignoring.
HeldButtons& Held() {
  static HeldButtons held;
  return held;
}

}  // namespace

uint32_t XInputGetState(uint32_t user_index, XInputState* state) {
  kiln::input::InputSystem* input = kiln::input::GetActiveInputSystem();
  kiln::input::PadState pad;
  if (input == nullptr || !input->GetState(user_index, &pad)) {
    return kErrorDeviceNotConnected;
  }
  // Read once, so buttons, triggers and sticks agree within one state.
  const bool quiet = IsSystemScreenOpen();
  state->packetNumber = pad.packet_number;
  // The filter also runs while quiet: it must see what is held then to ignore it after the screen
  // closes.
  state->gamepad = XInputGamepad{
      .buttons = Held().Filter(user_index, pad.buttons, quiet),
      .leftTrigger = quiet ? uint8_t{0} : pad.left_trigger,
      .rightTrigger = quiet ? uint8_t{0} : pad.right_trigger,
      .thumbLX = quiet ? int16_t{0} : pad.thumb_lx,
      .thumbLY = quiet ? int16_t{0} : pad.thumb_ly,
      .thumbRX = quiet ? int16_t{0} : pad.thumb_rx,
      .thumbRY = quiet ? int16_t{0} : pad.thumb_ry,
  };
  return kErrorSuccess;
}

}  // namespace console::xam
