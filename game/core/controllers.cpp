/*
 * Holds the controller records and turns their last polled state into floats. recordCount gates
 * both lookup and polling, so InitControllers must run before either finds anything.
 * PollControllers refreshes the records, and GetInputValue then reads them without asking the
 * platform again, so values stay the same until the next poll.
 */
#include "game/core/controllers.h"

#include <array>

#include "console/kernel/win32_errors.h"
#include "game/core/game_flow_state.h"

namespace starvane {
namespace {

using console::xam::XInputGamepad;

InputTuning tuning;
std::array<ControllerState, kControllerCount> records;
int32_t recordCount = 0;

float Button(const XInputGamepad& pad, uint16_t bit) {
  return (pad.buttons & bit) != 0 ? 1.0f : 0.0f;
}

// The offset is in raw axis units because it comes off before scaling. The result is not clamped,
// and an axis at 0 reads -stickOffset * scale.
float Stick(int16_t axis, float scale) {
  float offset = static_cast<float>(axis) - tuning.stickOffset;
  return offset * scale;
}

}  // namespace

InputTuning BindInputTuning(const TitleData& data) {
  return InputTuning{
      .stickOffset = data.GetFloat("input.stick_offset"),
      .stickScaleX = data.GetFloat("input.stick_scale_x"),
      .stickScaleY = data.GetFloat("input.stick_scale_y"),
      .triggerScale = data.GetFloat("input.trigger_scale"),
  };
}

void SetInputTuning(const InputTuning& value) {
  tuning = value;
}

void InitControllers() {
  recordCount = kControllerCount;
  for (int32_t i = 0; i < kControllerCount; ++i) {
    ResetController(&records[i]);
    // Must follow the reset, which sets userIndex to -1.
    records[i].userIndex = i;
  }
}

void ShutdownControllers() {
  recordCount = 0;
}

ControllerState* GetController(int32_t index) {
  if (index < 0 || index >= recordCount) {
    return nullptr;
  }
  return &records[index];
}

// Null when playingController is outside the table, so callers have to check before reading.
ControllerState* GetPlayingControllerState() {
  return GetController(GetGameFlowState().playingController);
}

void PollController(ControllerState* controller) {
  uint32_t result = console::xam::XInputGetState(static_cast<uint32_t>(controller->userIndex),
                                                 &controller->platformState);
  controller->connected = result == console::kErrorSuccess ? 1 : 0;
  if (!controller->connected) {
    // Without this, a controller unplugged with a button held could go on reading as held.
    controller->platformState = console::xam::XInputState{};
  }
}

void PollControllers() {
  for (int32_t i = 0; i < recordCount; ++i) {
    PollController(&records[i]);
  }
}

bool IsControllerConnected(const ControllerState* controller) {
  return controller->connected != 0;
}

void ResetController(ControllerState* controller) {
  controller->connected = 0;
  controller->userIndex = -1;
  controller->platformState = console::xam::XInputState{};
}

float GetInputValue(const ControllerState* controller, uint32_t id) {
  using namespace console::xam;
  const XInputGamepad& pad = controller->platformState.gamepad;
  switch (id) {
    case kInputLeftStickX:
    // Ids 18 to 23 also read the left stick's X, and 29 below repeats the vertical d-pad; 24 to 28
    // reach the default and read 0.
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    case 23:
      return Stick(pad.thumbLX, tuning.stickScaleX);
    case kInputLeftStickY:
      // XInput reports a stick pushed up as positive, so up reads negative only while stickScaleY
      // is negative.
      return Stick(pad.thumbLY, tuning.stickScaleY);
    case kInputRightStickX:
      return Stick(pad.thumbRX, tuning.stickScaleX);
    case kInputRightStickY:
      return Stick(pad.thumbRY, tuning.stickScaleY);
    case kInputDpadHorizontal:
      // Opposite directions held together cancel to 0.
      return Button(pad, kXInputDpadRight) - Button(pad, kXInputDpadLeft);
    case kInputDpadVertical:
    case 29:
      return Button(pad, kXInputDpadDown) - Button(pad, kXInputDpadUp);
    case kInputLeftThumb:
      return Button(pad, kXInputLeftThumb);
    case kInputRightThumb:
      return Button(pad, kXInputRightThumb);
    case kInputLeftTrigger:
      // The raw trigger runs from 0 to 255, so triggerScale alone sets the top value.
      return static_cast<float>(pad.leftTrigger) * tuning.triggerScale;
    case kInputRightTrigger:
      return static_cast<float>(pad.rightTrigger) * tuning.triggerScale;
    case kInputLeftShoulder:
      return Button(pad, kXInputLeftShoulder);
    case kInputRightShoulder:
      return Button(pad, kXInputRightShoulder);
    case kInputA:
      return Button(pad, kXInputA);
    case kInputB:
      return Button(pad, kXInputB);
    case kInputX:
      return Button(pad, kXInputX);
    case kInputY:
      return Button(pad, kXInputY);
    case kInputStart:
      return Button(pad, kXInputStart);
    case kInputBack:
      return Button(pad, kXInputBack);
    default:
      return 0.0f;
  }
}

}  // namespace starvane
