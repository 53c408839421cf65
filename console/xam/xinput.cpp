#include "console/xam/xinput.h"

#include <array>
#include <mutex>

#include "console/kernel/win32_errors.h"
#include "console/xam/system_screens.h"
#include "kiln/input/input_system.h"

namespace console::xam {
namespace {

// Buttons that were held when a system screen took the pads: ignored until released, so
// the press that closed a screen does not also act in the title.
struct HeldMasks {
  std::mutex mutex;
  std::array<uint16_t, 4> masks{};
};

HeldMasks& Held() {
  static HeldMasks held;
  return held;
}

uint16_t FilterButtons(uint32_t user_index, uint16_t buttons) {
  HeldMasks& held = Held();
  std::lock_guard lock(held.mutex);
  if (IsSystemScreenOpen()) {
    held.masks[user_index] = 0xFFFF;
    return 0;
  }
  held.masks[user_index] &= buttons;  // a released button counts again
  return buttons & static_cast<uint16_t>(~held.masks[user_index]);
}

}  // namespace

uint32_t XInputGetState(uint32_t user_index, XInputState* state) {
  kiln::input::InputSystem* input = kiln::input::GetActiveInputSystem();
  kiln::input::PadState pad;
  if (input == nullptr || !input->GetState(user_index, &pad)) {
    return kErrorDeviceNotConnected;
  }
  const bool quiet = IsSystemScreenOpen();
  state->packetNumber = pad.packet_number;
  state->gamepad = XInputGamepad{
      .buttons = FilterButtons(user_index, pad.buttons),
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
