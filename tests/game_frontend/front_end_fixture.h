// Front-end tests: the real menus over the game core's test pads and recording
// stand-ins, with round tuning values, test strings and recording stand-ins for the
// system dialogs, the launch, the leaderboard screen and the star field. Drawing tests
// add a recording graphics device and the display tests' small font.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "game/frontend/front_end_tuning.h"
#include "game/frontend/menu.h"
#include "tests/game_core/core_fixture.h"
#include "tests/game_display/recording_device.h"

namespace starvane::testing {

FrontEndTuning TestFrontEndTuning();

// The launch stand-in throws this instead of ending the program.
struct LaunchRequested {
  std::string path;
};

// Controller buttons.
inline constexpr uint16_t kPadA = kiln::input::kButtonA;
inline constexpr uint16_t kPadB = kiln::input::kButtonB;
inline constexpr uint16_t kPadStart = kiln::input::kButtonStart;
inline constexpr uint16_t kPadUp = kiln::input::kButtonDpadUp;
inline constexpr uint16_t kPadDown = kiln::input::kButtonDpadDown;

class FrontEndTest : public CoreTest {
 protected:
  void SetUp() override;

  // One frame with `buttons` held on `pad`, then one with nothing held, so the next
  // press is new again.
  void Tap(uint32_t pad, uint16_t buttons);
  // Frames with nothing held until the title screen has given way to the main menu.
  void PassTitleScreen();
};

class DrawingTest : public FrontEndTest {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;

  // The vertices written into the front-end batch's open slot.
  const Vertex2D* Vertices() const;
  int32_t VertexCount() const;

  static RecordingGraphicsSystem* system_;
};

}  // namespace starvane::testing
