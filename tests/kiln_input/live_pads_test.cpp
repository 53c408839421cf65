// Live pads: the keyboard pad's keys, and controllers plugged in and out (SDL's virtual
// joysticks stand in for real devices).
#include <gtest/gtest.h>

#include <SDL.h>

#include "kiln/input/live_pads.h"

namespace kiln::input {
namespace {

// Fills in the event type and scancode only; the rest of the event is zero.
SDL_Event Key(Uint32 type, SDL_Scancode key) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.scancode = key;
  return event;
}

// Hands every queued SDL event to the pads, as the UI thread's loop does.
void Pump(LivePads& pads) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    pads.HandleEvent(event);
  }
}

// SDL counts the starts of a subsystem, so each test's TearDown gives back just the start its
// SetUp made. The pads are locals of the test body and are gone by then.
class LivePadsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0); }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
};

TEST_F(LivePadsTest, KeyboardPlaysPadZero) {
  LivePads pads(true);
  PadState state;
  ASSERT_TRUE(pads.Read(0, &state)) << "the keyboard pad is always there";
  EXPECT_FALSE(pads.Read(1, &state));

  // Controls not named in a case keep their defaults, so the comparison also catches a key that
  // moves a second control.
  struct Case {
    SDL_Scancode key;
    PadState expected;
  } cases[] = {
      {SDL_SCANCODE_W, {.thumb_ly = 32767}},
      {SDL_SCANCODE_S, {.thumb_ly = -32767}},
      {SDL_SCANCODE_A, {.thumb_lx = -32767}},
      {SDL_SCANCODE_D, {.thumb_lx = 32767}},
      {SDL_SCANCODE_UP, {.thumb_ry = 32767}},
      {SDL_SCANCODE_DOWN, {.thumb_ry = -32767}},
      {SDL_SCANCODE_LEFT, {.thumb_rx = -32767}},
      {SDL_SCANCODE_RIGHT, {.thumb_rx = 32767}},
      {SDL_SCANCODE_RETURN, {.buttons = kButtonStart}},
      {SDL_SCANCODE_BACKSPACE, {.buttons = kButtonBack}},
      {SDL_SCANCODE_SPACE, {.buttons = kButtonA}},
      {SDL_SCANCODE_ESCAPE, {.buttons = kButtonB}},
      {SDL_SCANCODE_X, {.buttons = kButtonX}},
      {SDL_SCANCODE_Y, {.buttons = kButtonY}},
      {SDL_SCANCODE_Q, {.buttons = kButtonLeftShoulder}},
      {SDL_SCANCODE_E, {.buttons = kButtonRightShoulder}},
      {SDL_SCANCODE_LSHIFT, {.left_trigger = 255}},
      {SDL_SCANCODE_RSHIFT, {.right_trigger = 255}},
  };
  // Each key is released before the next is pressed, so a case sees its key alone. The press has
  // been read once by then, so the read after the release finds the pad at rest.
  for (const Case& c : cases) {
    pads.HandleEvent(Key(SDL_KEYDOWN, c.key));
    ASSERT_TRUE(pads.Read(0, &state));
    EXPECT_TRUE(state.SameControls(c.expected)) << SDL_GetScancodeName(c.key);
    pads.HandleEvent(Key(SDL_KEYUP, c.key));
    ASSERT_TRUE(pads.Read(0, &state));
    EXPECT_TRUE(state.SameControls(PadState{})) << SDL_GetScancodeName(c.key);
  }

  // Opposite keys cancel; keys of both hands combine.
  pads.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_A));
  pads.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_D));
  pads.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_W));
  pads.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_UP));
  // A gives -32767 and D gives 32767, which come to 0 on the left stick's X. W and UP act on
  // different sticks, so both stay at full deflection.
  ASSERT_TRUE(pads.Read(0, &state));
  EXPECT_TRUE(state.SameControls({.thumb_lx = 0, .thumb_ly = 32767, .thumb_ry = 32767}));
}

TEST_F(LivePadsTest, WithoutTheKeyboardPadPadZeroNeedsAController) {
  LivePads pads(false);
  // Sent before the read to show that a key press does not bring the pad into being.
  pads.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
  PadState state;
  EXPECT_FALSE(pads.Read(0, &state));
}

// A virtual controller that SDL reports like a plugged-in device.
class VirtualController {
 public:
  // A failed attach gives a negative index and leaves `joystick_` null. A constructor cannot use
  // ASSERT, so each test checks ok() before it goes on.
  VirtualController() {
    device_index_ = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    if (device_index_ >= 0) {
      joystick_ = SDL_JoystickOpen(device_index_);
    }
  }
  ~VirtualController() { Unplug(); }
  bool ok() const { return joystick_ != nullptr; }
  // Needs an open joystick. SDL holds only the latest virtual value until it updates, so updating
  // at once makes each change an event of its own. Without that, a press and release in a row
  // would leave no trace for the tap test.
  void Set(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
    SDL_JoystickUpdate();
  }
  void Set(SDL_GameControllerAxis axis, int16_t value) {
    SDL_JoystickSetVirtualAxis(joystick_, axis, value);
    SDL_JoystickUpdate();
  }
  // May be called twice: the null handle makes the destructor's call do nothing after a test has
  // unplugged the device.
  void Unplug() {
    if (joystick_ != nullptr) {
      SDL_JoystickClose(joystick_);
      // The index dates from the attach, and SDL's indexes move down when an earlier device goes.
      // Detach later devices first, as the reverse order of destruction does for locals.
      SDL_JoystickDetachVirtual(device_index_);
      joystick_ = nullptr;
    }
  }

 private:
  int device_index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

TEST_F(LivePadsTest, ControllersTakeFreePadsAndLeaveThem) {
  LivePads pads(true);
  Pump(pads);
  VirtualController first;
  VirtualController second;
  ASSERT_TRUE(first.ok() && second.ok()) << SDL_GetError();
  // The pads learn of controllers from queued events, so this must come between attaching and
  // reading. The first controller gets pad 0, which the keyboard does not use up.
  Pump(pads);

  PadState state;
  ASSERT_TRUE(pads.Read(1, &state)) << "the second controller takes pad 1";
  EXPECT_FALSE(pads.Read(2, &state));

  first.Set(SDL_CONTROLLER_BUTTON_A, true);
  first.Set(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed up: SDL's Y grows downwards
  first.Set(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  second.Set(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  second.Set(SDL_CONTROLLER_AXIS_RIGHTX, -12000);
  Pump(pads);
  pads.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN));
  ASSERT_TRUE(pads.Read(0, &state));
  EXPECT_EQ(state.buttons, kButtonA | kButtonStart) << "controller and keyboard share pad 0";
  // Turning -32768 round gives 32768, one more than an int16_t holds, so the result stops at
  // 32767.
  EXPECT_EQ(state.thumb_ly, 32767);
  // SDL's trigger range ends at 32767, which maps to 255.
  EXPECT_EQ(state.right_trigger, 255);
  ASSERT_TRUE(pads.Read(1, &state));
  EXPECT_EQ(state.buttons, kButtonDpadLeft);
  // The X axis keeps its sign and value: no dead zone or scaling is applied to -12000.
  EXPECT_EQ(state.thumb_rx, -12000);

  // The D-pad button is still down here, so the zero read from the third controller shows that
  // nothing passes to the pad's next owner.
  second.Unplug();
  Pump(pads);
  EXPECT_FALSE(pads.Read(1, &state));
  VirtualController third;
  ASSERT_TRUE(third.ok()) << SDL_GetError();
  Pump(pads);
  ASSERT_TRUE(pads.Read(1, &state)) << "a new controller takes the freed pad";
  EXPECT_EQ(state.buttons, 0);
}

// A tap between two reads (a quick key press at a low frame rate) counts for the next read
// only; a press still held goes on counting.
TEST_F(LivePadsTest, APressReleasedBeforeTheReadCountsForThatRead) {
  LivePads pads(true);
  Pump(pads);
  VirtualController controller;
  ASSERT_TRUE(controller.ok()) << SDL_GetError();
  Pump(pads);
  PadState state;

  // Both events are handled before any read, so the press has to be remembered past its release.
  pads.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
  pads.HandleEvent(Key(SDL_KEYUP, SDL_SCANCODE_SPACE));
  pads.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_W));
  pads.HandleEvent(Key(SDL_KEYUP, SDL_SCANCODE_W));
  controller.Set(SDL_CONTROLLER_BUTTON_B, true);
  controller.Set(SDL_CONTROLLER_BUTTON_B, false);
  Pump(pads);
  ASSERT_TRUE(pads.Read(0, &state));
  EXPECT_EQ(state.buttons, kButtonA | kButtonB) << "the key and the controller's button";
  EXPECT_EQ(state.thumb_ly, 32767) << "a tapped stick key too";
  ASSERT_TRUE(pads.Read(0, &state));
  EXPECT_TRUE(state.SameControls(PadState{})) << "a tap counts once";

  pads.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN));
  controller.Set(SDL_CONTROLLER_BUTTON_X, true);
  Pump(pads);
  // The second read tells a held button from a tapped one, which would be gone by then.
  for (int read = 0; read < 2; ++read) {
    ASSERT_TRUE(pads.Read(0, &state));
    EXPECT_EQ(state.buttons, kButtonStart | kButtonX) << "held, read " << read;
  }
  // The reads above have already counted these presses, so the releases must not bring them back
  // as taps.
  pads.HandleEvent(Key(SDL_KEYUP, SDL_SCANCODE_RETURN));
  controller.Set(SDL_CONTROLLER_BUTTON_X, false);
  Pump(pads);
  ASSERT_TRUE(pads.Read(0, &state));
  EXPECT_EQ(state.buttons, 0) << "released after a read that saw it: gone";
}

}  // namespace
}  // namespace kiln::input
