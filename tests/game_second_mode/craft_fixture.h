// Craft tests: a craft in the world's lists, read through controller 0 with exact input
// scales (stick value = raw / 32768, trigger value = raw / 128).
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "console/xam/xinput.h"
#include "tests/game_second_mode/second_mode_fixture.h"

namespace starvane::testing {

// The sound calls the game events make, in order.
std::vector<std::string> EventCalls(std::initializer_list<int32_t> events);

class CraftTest : public SecondModeTest {
 protected:
  void SetUp() override;

  console::xam::XInputGamepad& Pad();
  void SetLeftStick(float x, float y);
  void SetRightStick(float x, float y);

  Craft* craft = nullptr;
};

}  // namespace starvane::testing
