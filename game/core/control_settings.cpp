/*
 * Keeps four settings records in one static array and turns scheme bits into input ids. Lookups
 * clamp the index, so the pointer is never null: -1 reaches record 0 and 7 reaches record 3, for
 * resets too.
 */
#include "game/core/control_settings.h"

#include <algorithm>
#include <array>

#include "game/core/controllers.h"

namespace starvane {
namespace {

std::array<ControlSettings, 4> records;

}  // namespace

void ResetControlSettings(int32_t index) {
  *GetControlSettings(index) = ControlSettings{};
}

ControlSettings* GetControlSettings(int32_t index) {
  return &records[std::clamp(index, 0, 3)];
}

// Each bit chooses on its own. Scheme 0x06 moves with the left stick, aims with the right and
// bombs with the shoulders; 0x01 puts moving and aiming both on the right stick.
SchemeControlIds ControlIdsForScheme(uint32_t schemeBits) {
  const bool moveRight = (schemeBits & kSchemeMoveRightStick) != 0;
  const bool aimRight = (schemeBits & kSchemeAimRightStick) != 0;
  const bool shoulders = (schemeBits & kSchemeBombShoulders) != 0;
  return SchemeControlIds{
      .moveX = moveRight ? kInputRightStickX : kInputLeftStickX,
      .moveY = moveRight ? kInputRightStickY : kInputLeftStickY,
      .aimX = aimRight ? kInputRightStickX : kInputLeftStickX,
      .aimY = aimRight ? kInputRightStickY : kInputLeftStickY,
      .bombFirst = shoulders ? kInputLeftShoulder : kInputLeftTrigger,
      .bombSecond = shoulders ? kInputRightShoulder : kInputRightTrigger,
  };
}

}  // namespace starvane
