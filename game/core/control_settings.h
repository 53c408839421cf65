// Each controller's control settings: the control-scheme bits and the two volumes. The
// options screens change them, the online tasks save them to and read them from the
// player's profile, the ship controls and the world step read them.
#pragma once

#include <cstdint>

namespace starvane {

enum ControlSchemeBit : uint32_t {
  kSchemeMoveRightStick = 0x01,
  kSchemeAimRightStick = 0x02,
  kSchemeBombShoulders = 0x04,
};

struct ControlSettings {
  uint32_t schemeBits = kSchemeAimRightStick;
  float effectsVolume = 1.0f;  // 0..1
  float musicVolume = 1.0f;    // 0..1
};

// Sets the record of controller `index` (0..3) to the defaults.
void ResetControlSettings(int32_t index);
// The record of controller `index`, clamped to 0..3.
ControlSettings* GetControlSettings(int32_t index);

// The input ids a scheme's bits pick for moving, aiming and bombing; both modes read
// their controller through it.
struct SchemeControlIds {
  uint32_t moveX, moveY;
  uint32_t aimX, aimY;
  uint32_t bombFirst, bombSecond;  // the second is read only while the first is idle
};
SchemeControlIds ControlIdsForScheme(uint32_t schemeBits);

}  // namespace starvane
