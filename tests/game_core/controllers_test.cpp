// Controllers polled through the console query, and read through input ids.
#include <gtest/gtest.h>

#include "console/xam/xinput.h"
#include "game/core/controllers.h"
#include "game/core/game_flow_state.h"
#include "tests/game_core/core_fixture.h"

namespace starvane {
namespace {

using namespace console::xam;
using testing::CoreTest;

class ControllersTest : public CoreTest {};

TEST_F(ControllersTest, InputIdsReadSticksTriggersDpadAndButtons) {
  kiln::input::PadState& pad = pads_->pads[0];
  // With the fixture's tuning a stick reads raw / 32768, negated for y, and a trigger raw / 256:
  // thumb_lx gives 0.5, thumb_ly -0.5, thumb_ry 1 and left_trigger 0.5.
  pad.thumb_lx = 16384;
  pad.thumb_ly = 16384;  // pushed up
  pad.thumb_rx = -8192;
  pad.thumb_ry = -32768;
  pad.left_trigger = 128;
  pad.right_trigger = 64;
  pad.buttons =
      kXInputDpadDown | kXInputLeftThumb | kXInputRightShoulder | kXInputA | kXInputY | kXInputBack;
  // Values are read from the record the last poll filled, so a change to the pads shows only after
  // polling.
  PollControllers();
  const ControllerState* c = GetController(0);
  ASSERT_TRUE(IsControllerConnected(c));

  // An id out of range, here 0xFFFFFFFF, reads 0 like a control at rest.
  struct Case {
    uint32_t id;
    float value;
  } cases[] = {
      {0, 0.5f},  {1, -0.5f}, {2, -0.25f}, {3, 1.0f},  {4, 0.0f},           {5, 1.0f},  {6, 1.0f},
      {7, 0.0f},  {8, 0.5f},  {9, 0.25f},  {10, 0.0f}, {11, 1.0f},          {12, 1.0f}, {13, 0.0f},
      {14, 0.0f}, {15, 1.0f}, {16, 0.0f},  {17, 1.0f}, {18, 0.5f},          {19, 0.5f}, {20, 0.5f},
      {21, 0.5f}, {22, 0.5f}, {23, 0.5f},  {29, 1.0f}, {24, 0.0f},          {25, 0.0f}, {26, 0.0f},
      {27, 0.0f}, {28, 0.0f}, {30, 0.0f},  {31, 0.0f}, {0xFFFFFFFFu, 0.0f},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(GetInputValue(c, k.id), k.value) << "id " << k.id;
  }
}

// Left and up count as -1, right and down as +1, and opposites cancel: up, down and right together
// give 1 horizontally and 0 vertically.
TEST_F(ControllersTest, DpadAxesCombineOppositeButtons) {
  struct Case {
    uint16_t buttons;
    float horizontal;
    float vertical;
  } cases[] = {
      {kXInputDpadLeft, -1.0f, 0.0f},
      {kXInputDpadRight, 1.0f, 0.0f},
      {kXInputDpadLeft | kXInputDpadRight, 0.0f, 0.0f},
      {kXInputDpadUp, 0.0f, -1.0f},
      {kXInputDpadUp | kXInputDpadDown | kXInputDpadRight, 1.0f, 0.0f},
  };
  for (const Case& k : cases) {
    pads_->pads[0].buttons = k.buttons;
    PollControllers();
    EXPECT_EQ(GetInputValue(GetController(0), kInputDpadHorizontal), k.horizontal) << k.buttons;
    EXPECT_EQ(GetInputValue(GetController(0), kInputDpadVertical), k.vertical) << k.buttons;
  }
}

TEST_F(ControllersTest, FailedPollReadsAtRest) {
  // An offset other than 0 makes a stick at rest read something: (0 - 16) / 32768 in x, and the
  // opposite sign in y because its scale is negative.
  SetInputTuning({.stickOffset = 16.0f,
                  .stickScaleX = 1.0f / 32768.0f,
                  .stickScaleY = -1.0f / 32768.0f,
                  .triggerScale = 1.0f / 256.0f});
  pads_->pads[0].buttons = kXInputA;
  pads_->pads[0].thumb_lx = 30000;
  pads_->pads[0].right_trigger = 255;
  // This poll succeeds and fills the record, so the next one has something to clear.
  // TestPads::Read copies the pad's state even when it reports failure, so the zeros must come
  // from the poll discarding it.
  PollControllers();
  pads_->connected[0] = false;
  PollControllers();
  const ControllerState* c = GetController(0);
  EXPECT_FALSE(IsControllerConnected(c));
  EXPECT_EQ(c->platformState.packetNumber, 0u);
  EXPECT_EQ(GetInputValue(c, kInputA), 0.0f);
  EXPECT_EQ(GetInputValue(c, kInputRightTrigger), 0.0f);
  EXPECT_EQ(GetInputValue(c, kInputLeftStickX), -16.0f / 32768.0f);
  EXPECT_EQ(GetInputValue(c, kInputLeftStickY), 16.0f / 32768.0f);
}

TEST_F(ControllersTest, RecordsPollTheirOwnSlotAndOutsideIndicesHaveNone) {
  pads_->Press(2, kXInputX);
  PollControllers();
  EXPECT_EQ(GetController(2)->userIndex, 2);
  EXPECT_TRUE(IsControllerConnected(GetController(2)));
  EXPECT_EQ(GetInputValue(GetController(2), kInputX), 1.0f);
  EXPECT_FALSE(IsControllerConnected(GetController(1)));

  // The indices just outside 0 to 3 have no record, and GetPlayingControllerState likewise gives
  // null when playingController is out of range.
  EXPECT_EQ(GetController(-1), nullptr);
  EXPECT_EQ(GetController(4), nullptr);
  GetGameFlowState().playingController = 2;
  EXPECT_EQ(GetPlayingControllerState(), GetController(2));
  GetGameFlowState().playingController = 7;
  EXPECT_EQ(GetPlayingControllerState(), nullptr);
  GetGameFlowState().playingController = -1;
  EXPECT_EQ(GetPlayingControllerState(), nullptr);

  // The record is still found after the reset; it just names no pad, with index -1, and is not
  // connected.
  ResetController(GetController(2));
  EXPECT_EQ(GetController(2)->userIndex, -1);
  EXPECT_FALSE(IsControllerConnected(GetController(2)));
}

TEST_F(ControllersTest, AfterShutdownNoRecordIsFoundOrPolled) {
  GetGameFlowState().playingController = 0;
  PollControllers();
  // One poll queries each of the four pads once, connected or not.
  EXPECT_EQ(pads_->reads, 4);
  ShutdownControllers();
  PollControllers();
  EXPECT_EQ(pads_->reads, 4) << "nothing polled";
  EXPECT_EQ(GetController(0), nullptr);
  EXPECT_EQ(GetPlayingControllerState(), nullptr);
  // Starting again gives the records their slots back.
  InitControllers();
  EXPECT_EQ(GetController(3)->userIndex, 3);
}

}  // namespace
}  // namespace starvane
