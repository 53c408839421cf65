// The four controllers' control settings.
#include <gtest/gtest.h>

#include "game/core/control_settings.h"

namespace starvane {
namespace {

// Checks that an index outside 0 to 3 gives the nearest controller's record, -1 giving record 0
// and 100 record 3, and that a reset touches one record only.
TEST(ControlSettingsTest, ClampsTheIndexAndResetsOnlyItsRecord) {
  EXPECT_EQ(GetControlSettings(-1), GetControlSettings(0));
  EXPECT_EQ(GetControlSettings(4), GetControlSettings(3));
  EXPECT_EQ(GetControlSettings(100), GetControlSettings(3));
  EXPECT_NE(GetControlSettings(1), GetControlSettings(2));

  // Volumes unlike the reset's 1.0 go into each record first, so a reset reaching a neighbour
  // would show.
  for (int32_t i = 0; i < 4; ++i) {
    *GetControlSettings(i) = {0x05, 0.25f, 0.5f};
  }
  ResetControlSettings(2);
  for (int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const ControlSettings& s = *GetControlSettings(i);
    if (i == 2) {
      EXPECT_EQ(s.schemeBits, kSchemeAimRightStick);
      EXPECT_EQ(s.effectsVolume, 1.0f);
      EXPECT_EQ(s.musicVolume, 1.0f);
    } else {
      EXPECT_EQ(s.schemeBits, 0x05u);
      EXPECT_EQ(s.effectsVolume, 0.25f);
      EXPECT_EQ(s.musicVolume, 0.5f);
    }
  }
}

}  // namespace
}  // namespace starvane
