// A fresh game core for each test: simple tuning values, four controllers on test pads,
// the game flow at its start-up values, empty player slots and pending tasks.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "kiln/input/input_system.h"
#include "tests/game_core/recording_fakes.h"

namespace starvane::testing {

// Pads whose state the test sets; pad 0 starts connected, the others not.
class TestPads final : public kiln::input::PadSource {
 public:
  bool connected[kiln::input::kPadCount] = {true, false, false, false};
  kiln::input::PadState pads[kiln::input::kPadCount];
  int reads = 0;  // queries of any pad

  bool Read(uint32_t pad, kiln::input::PadState* state) override;
  void Press(uint32_t pad, uint16_t buttons) {
    connected[pad] = true;
    pads[pad].buttons = buttons;
  }
};

// What the front end's screens do with the pressed buttons, as far as the game flow
// needs: A on the front end starts a first-mode game, A in the pause menu resumes, B in
// it quits the game.
void FrontEndScreens(MenuInput* input);

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Polls the controllers and runs one game-flow update, as a frame does.
  void Frame();

  TestPads* pads_ = nullptr;

 private:
  std::unique_ptr<kiln::input::InputSystem> input_;
};

}  // namespace starvane::testing
