// The four controllers: polled once a frame into their records, and read through
// numbered input ids that turn sticks, triggers, d-pad and buttons into floats. No dead
// zone is applied here.
#pragma once

#include <cstdint>

#include "console/xam/xinput.h"
#include "game/core/title_data.h"

namespace starvane {

constexpr int32_t kControllerCount = 4;

struct ControllerState {
  int32_t userIndex = -1;  // the platform's controller slot; -1 after a reset
  uint8_t connected = 0;   // 1 when the last poll succeeded
  console::xam::XInputState platformState;
};

// Input ids of GetInputValue.
enum InputId : uint32_t {
  kInputLeftStickX = 0,
  kInputLeftStickY = 1,  // negative when pushed up, like the d-pad's up
  kInputRightStickX = 2,
  kInputRightStickY = 3,
  kInputDpadHorizontal = 4,  // right 1, left -1
  kInputDpadVertical = 5,    // down 1, up -1
  kInputLeftThumb = 6,
  kInputRightThumb = 7,
  kInputLeftTrigger = 8,
  kInputRightTrigger = 9,
  kInputLeftShoulder = 10,
  kInputRightShoulder = 11,
  kInputA = 12,
  kInputB = 13,
  kInputX = 14,
  kInputY = 15,
  kInputStart = 16,
  kInputBack = 17,
};

struct InputTuning {
  float stickOffset = 0.0f;
  float stickScaleX = 0.0f;
  float stickScaleY = 0.0f;
  float triggerScale = 0.0f;
};
InputTuning BindInputTuning(const TitleData& data);
void SetInputTuning(const InputTuning& tuning);

// Four records, each reset, with user indices 0 to 3.
void InitControllers();
// An empty table: no record is found or polled until InitControllers runs again.
void ShutdownControllers();
// The record of `index`, or null outside the table.
ControllerState* GetController(int32_t index);
// The record of the game flow's playing controller, or null.
ControllerState* GetPlayingControllerState();
// Asks the platform for the record's controller; a failed query leaves it disconnected
// with its state at rest.
void PollController(ControllerState* controller);
void PollControllers();
bool IsControllerConnected(const ControllerState* controller);
void ResetController(ControllerState* controller);
// The value of input `id` from the last poll; ids without a value read 0.0.
float GetInputValue(const ControllerState* controller, uint32_t id);

}  // namespace starvane
