// One controller's state as the console reports it: packet number, button word, triggers
// and sticks. Stick Y axes are positive upwards.
#pragma once

#include <cstdint>

union SDL_Event;

namespace kiln::input {

constexpr uint32_t kPadCount = 4;

// Bits of PadState::buttons.
enum PadButton : uint16_t {
  kButtonDpadUp = 0x0001,
  kButtonDpadDown = 0x0002,
  kButtonDpadLeft = 0x0004,
  kButtonDpadRight = 0x0008,
  kButtonStart = 0x0010,
  kButtonBack = 0x0020,
  kButtonLeftThumb = 0x0040,
  kButtonRightThumb = 0x0080,
  kButtonLeftShoulder = 0x0100,
  kButtonRightShoulder = 0x0200,
  kButtonA = 0x1000,
  kButtonB = 0x2000,
  kButtonX = 0x4000,
  kButtonY = 0x8000,
};

struct PadState {
  uint32_t packet_number = 0;  // changes whenever the rest of the state changes
  uint16_t buttons = 0;
  uint8_t left_trigger = 0;
  uint8_t right_trigger = 0;
  int16_t thumb_lx = 0;
  int16_t thumb_ly = 0;
  int16_t thumb_rx = 0;
  int16_t thumb_ry = 0;

  // Equal controls; the packet number is not compared.
  bool SameControls(const PadState& other) const {
    return buttons == other.buttons && left_trigger == other.left_trigger &&
           right_trigger == other.right_trigger && thumb_lx == other.thumb_lx &&
           thumb_ly == other.thumb_ly && thumb_rx == other.thumb_rx && thumb_ry == other.thumb_ry;
  }
};

// Where pad states come from: live devices or a script.
class PadSource {
 public:
  virtual ~PadSource() = default;
  // The pad's controls (packet number left alone); false when no pad is connected there.
  virtual bool Read(uint32_t pad, PadState* state) = 0;
  // Live sources follow the events of the UI thread's loop; others ignore them.
  virtual void HandleEvent(const SDL_Event& /*event*/) {}
};

}  // namespace kiln::input
