#include "console/xam/xinput.h"

#include "console/kernel/win32_errors.h"
#include "kiln/input/input_system.h"

namespace console::xam {

uint32_t XInputGetState(uint32_t user_index, XInputState* state) {
  kiln::input::InputSystem* input = kiln::input::GetActiveInputSystem();
  kiln::input::PadState pad;
  if (input == nullptr || !input->GetState(user_index, &pad)) {
    return kErrorDeviceNotConnected;
  }
  state->packetNumber = pad.packet_number;
  state->gamepad = XInputGamepad{
      .buttons = pad.buttons,
      .leftTrigger = pad.left_trigger,
      .rightTrigger = pad.right_trigger,
      .thumbLX = pad.thumb_lx,
      .thumbLY = pad.thumb_ly,
      .thumbRX = pad.thumb_rx,
      .thumbRY = pad.thumb_ry,
  };
  return kErrorSuccess;
}

}  // namespace console::xam
