/*
 * Puts a craft under controller 0 with exact input scales, and turns event numbers into the sound
 * calls they cause, so tests need not repeat cue names.
 */
#include "tests/game_second_mode/craft_fixture.h"

#include "game/core/control_settings.h"
#include "game/core/controllers.h"
#include "game/core/game_flow_state.h"
#include "game/second_mode/game_events.h"

namespace starvane::testing {
namespace {

constexpr float kStickUnit = 32768.0f;

// The value must stay below 1.0, because 1.0 would give 32768, one more than an int16_t holds;
// -1.0 fits.
int16_t StickRaw(float value) {
  return static_cast<int16_t>(value * kStickUnit);
}

}  // namespace

// Plays the events for real to record their calls, then puts the earlier log back, so it can be
// used inside a comparison with SoundCalls.
std::vector<std::string> EventCalls(std::initializer_list<int32_t> events) {
  const std::vector<std::string> kept = SoundCalls();
  SoundCalls().clear();
  for (int32_t event : events) {
    PlayGameEventSound(event);
  }
  std::vector<std::string> calls = SoundCalls();
  SoundCalls() = kept;
  return calls;
}

void CraftTest::SetUp() {
  SecondModeTest::SetUp();
  InitControllers();
  SetInputTuning({.stickOffset = 0.0f,
                  .stickScaleX = 1.0f / kStickUnit,
                  .stickScaleY = 1.0f / kStickUnit,
                  .triggerScale = 1.0f / 128.0f});
  GetGameFlowState().playingController = 0;
  ResetControlSettings(0);
  craft = new Craft;
  GetEntityLists().craft = craft;
  AddEntity(craft);
}

console::xam::XInputGamepad& CraftTest::Pad() {
  return GetController(0)->platformState.gamepad;
}

void CraftTest::SetLeftStick(float x, float y) {
  Pad().thumbLX = StickRaw(x);
  Pad().thumbLY = StickRaw(y);
}

void CraftTest::SetRightStick(float x, float y) {
  Pad().thumbRX = StickRaw(x);
  Pad().thumbRY = StickRaw(y);
}

}  // namespace starvane::testing
