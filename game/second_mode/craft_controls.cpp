#include "game/second_mode/craft_controls.h"

#include <cmath>

#include "game/core/control_settings.h"
#include "game/core/controllers.h"

namespace starvane {

CraftControlIds ControlIdsForScheme(uint32_t schemeBits) {
  const bool moveRight = (schemeBits & kSchemeMoveRightStick) != 0;
  const bool aimRight = (schemeBits & kSchemeAimRightStick) != 0;
  const bool shoulders = (schemeBits & kSchemeBombShoulders) != 0;
  return CraftControlIds{
      .moveX = moveRight ? kInputRightStickX : kInputLeftStickX,
      .moveY = moveRight ? kInputRightStickY : kInputLeftStickY,
      .aimX = aimRight ? kInputRightStickX : kInputLeftStickX,
      .aimY = aimRight ? kInputRightStickY : kInputLeftStickY,
      .bombFirst = shoulders ? kInputLeftShoulder : kInputLeftTrigger,
      .bombSecond = shoulders ? kInputRightShoulder : kInputRightTrigger,
  };
}

double WrappedHeadingError(float target, float angle, double turnsPerRadian,
                           double radiansPerTurn) {
  double turns = static_cast<double>(target - angle) * turnsPerRadian;
  turns -= std::nearbyint(turns);
  return turns * radiansPerTurn;
}

}  // namespace starvane
