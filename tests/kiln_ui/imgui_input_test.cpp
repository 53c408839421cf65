// Input crossing from the UI thread to the ImGui frame.
#include <gtest/gtest.h>

#include "kiln/ui/imgui_input.h"

namespace kiln::ui {
namespace {

class ImGuiInputTest : public ::testing::Test {
 protected:
  // ImGui makes a new context current when there is none, which is what lets the tests call
  // GetIO(). Destroying it after each test gives the next one fresh input state.
  ImGuiInputTest() : context_(ImGui::CreateContext()) {}
  ~ImGuiInputTest() override { ImGui::DestroyContext(context_); }

  ImGuiContext* context_;
  ImGuiInputQueue queue_;
};

// Both presses and both releases are queued before the first Apply. That call must show the keys
// down and leave the releases for the second, or a frame would never see a quick click.
TEST_F(ImGuiInputTest, APressAndReleaseBetweenTwoFramesLastsOneFrame) {
  KeyEvent key;
  key.scancode = SDL_SCANCODE_A;
  MouseEvent click;
  click.button = MouseButton::kLeft;
  click.x = 30;
  click.y = 40;
  queue_.PushKey(key, true);
  queue_.PushMouseButton(click, true);
  queue_.PushKey(key, false);
  queue_.PushMouseButton(click, false);

  ImGuiIO& io = ImGui::GetIO();
  queue_.Apply(io);
  EXPECT_TRUE(io.KeysDown[SDL_SCANCODE_A]);
  EXPECT_TRUE(io.MouseDown[0]);
  EXPECT_EQ(io.MousePos.x, 30.0f);
  EXPECT_EQ(io.MousePos.y, 40.0f);

  queue_.Apply(io);
  EXPECT_FALSE(io.KeysDown[SDL_SCANCODE_A]);
  EXPECT_FALSE(io.MouseDown[0]);
}

// Nothing here is a press followed by its release, so one Apply takes it all: the last position
// wins, the wheel steps add up (1 + 2 = 3) and the text gives two characters.
TEST_F(ImGuiInputTest, MovesAndWheelStepsAllArriveInOneFrame) {
  queue_.PushMouseMove(1, 2);
  queue_.PushMouseWheel(0.0f, 1.0f);
  queue_.PushMouseMove(5, 6);
  queue_.PushMouseWheel(0.5f, 2.0f);
  queue_.PushText("hi");
  ImGuiIO& io = ImGui::GetIO();
  queue_.Apply(io);
  EXPECT_EQ(io.MousePos.x, 5.0f);
  EXPECT_EQ(io.MousePos.y, 6.0f);
  EXPECT_EQ(io.MouseWheel, 3.0f);
  EXPECT_EQ(io.MouseWheelH, 0.5f);
  EXPECT_EQ(io.InputQueueCharacters.Size, 2);
}

}  // namespace
}  // namespace kiln::ui
