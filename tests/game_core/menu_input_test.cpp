// Menu actions from the input ids, and which controllers the game flow reads.
#include <gtest/gtest.h>

#include "console/xam/xinput.h"
#include "game/core/controllers.h"
#include "game/core/game_flow.h"
#include "tests/game_core/core_fixture.h"

namespace starvane {
namespace {

using namespace console::xam;
using kiln::input::PadState;
using testing::Calls;
using testing::CoreTest;

class MenuInputTest : public CoreTest {};

TEST_F(MenuInputTest, EachActionHasItsSources) {
  struct Case {
    PadState pad;
    uint32_t action;
  } cases[] = {
      {{.buttons = kXInputStart}, kMenuStart},
      {{.buttons = kXInputA}, kMenuA},
      {{.thumb_ly = 32767}, kMenuUp},
      {{.buttons = kXInputDpadUp}, kMenuUp},
      {{.thumb_ly = -32768}, kMenuDown},
      {{.buttons = kXInputDpadDown}, kMenuDown},
      {{.thumb_lx = -20000}, kMenuLeft},
      {{.buttons = kXInputDpadLeft}, kMenuLeft},
      {{.thumb_lx = 20000}, kMenuRight},
      {{.buttons = kXInputDpadRight}, kMenuRight},
      {{.buttons = kXInputBack}, kMenuBack},
      {{.buttons = kXInputB}, kMenuBack},
      {{.buttons = kXInputLeftShoulder}, kMenuLB},
      {{.buttons = kXInputRightShoulder}, kMenuRB},
      {{.left_trigger = 200}, kMenuLT},
      {{.right_trigger = 200}, kMenuRT},
      {{.buttons = kXInputX}, kMenuX},
      {{.buttons = kXInputY}, kMenuY},
      // Thresholds are strict: exactly half-way raises nothing.
      {{.left_trigger = 128, .thumb_lx = 16384, .thumb_ly = -16384}, 0},
      // The right stick and the thumb buttons are no menu actions.
      {{.buttons = kXInputLeftThumb | kXInputRightThumb, .thumb_rx = 32767, .thumb_ry = 32767}, 0},
  };
  for (const Case& c : cases) {
    // Replaces the whole pad, so nothing held in the previous case remains.
    pads_->pads[0] = c.pad;
    PollControllers();
    // Exact equality also rules out extra actions: a stick or trigger must raise its own bit and
    // no other.
    EXPECT_EQ(ReadMenuActions(0), c.action) << "action " << c.action;
  }
  // An index outside 0 to 3 reads as nothing held.
  EXPECT_EQ(ReadMenuActions(-1), 0u);
  EXPECT_EQ(ReadMenuActions(4), 0u);
}

TEST_F(MenuInputTest, LastControllerHoldingStartOrAWinsAndHeldBitsAreNotPressedAgain) {
  std::vector<MenuInput> seen;
  // Copies the input, as later frames are compared with earlier ones.
  testing::SetMenuHandler([&](MenuInput* input) { seen.push_back(*input); });
  pads_->Press(1, kXInputA);
  // Up counts towards the held actions but does not make pad 2 a candidate for the controller. Of
  // pads 1 and 3 the higher one is reported.
  pads_->Press(2, kXInputDpadUp);
  pads_->Press(3, kXInputStart);
  Frame();
  Frame();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].controller, 3);
  EXPECT_EQ(seen[0].held, kMenuA | kMenuUp | kMenuStart);
  EXPECT_EQ(seen[0].pressed, kMenuA | kMenuUp | kMenuStart);
  // The controller follows what is held, not what is newly pressed, so it stays 3 although nothing
  // is pressed in this frame.
  EXPECT_EQ(seen[1].controller, 3);
  EXPECT_EQ(seen[1].pressed, 0u);

  pads_->Press(3, 0);
  Frame();
  // With START released on pad 3, the A still held on pad 1 makes it the last candidate.
  EXPECT_EQ(seen[2].controller, 1);
  pads_->Press(1, 0);
  Frame();
  // Pad 2 still holds Up, but no pad holds START or A any more.
  EXPECT_EQ(seen[3].controller, -1);
}

TEST_F(MenuInputTest, ClaimedAndPlayingControllersAreReadAlone) {
  pads_->Press(0, kXInputA);
  pads_->Press(2, kXInputB);
  PollControllers();
  GameFlowState& flow = GetGameFlowState();

  EXPECT_EQ(GatherMenuInput().held, kMenuA | kMenuBack) << "nothing claimed: all four";
  SetClaimedController(2);
  MenuInput claimed = GatherMenuInput();
  EXPECT_EQ(claimed.held, kMenuBack);
  // The claimed pad holds only B, so there is no controller to report. The A on pad 0 is not even
  // looked at.
  EXPECT_EQ(claimed.controller, -1);

  flow.gameState = GameState::Paused;
  // The claim on pad 2 still stands. In a game the playing controller takes precedence, so B drops
  // out and A on pad 0 is read.
  flow.playingController = 0;
  MenuInput playing = GatherMenuInput();
  EXPECT_EQ(playing.held, kMenuA) << "in a game only the playing controller";
  EXPECT_EQ(playing.controller, 0);

  flow.playingController = 9;
  EXPECT_EQ(GatherMenuInput().held, 0u) << "a controller without a record adds nothing";
}

}  // namespace
}  // namespace starvane
