// The system screens over a real window: opening one tells the title the system UI is
// shown, one screen at a time, and leaving the sign-in screen hides it again.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <thread>

#include "kiln/gpu/device.h"
#include "kiln/online/system_screens.h"
#include "kiln/system/notifications.h"
#include "kiln/ui/imgui_drawer.h"
#include "kiln/ui/immediate_drawer.h"
#include "tests/kiln_ui/gl_harness.h"

namespace kiln::online {
namespace {

// Drives the system screens from a drawing thread while the test's main thread runs the window's
// message loop, as Run arranges. The script opens a screen, presents frames so that ImGui draws
// it, and sends key presses through SDL's event queue. Results are read in two ways: Shown looks
// at ImGui's own window state, and Posted drains the notifications sent to the title. Frame needs
// the device that Run creates, so it works only inside a script.
class SystemScreensTest : public ::testing::Test {
 protected:
  // The drawer gets its presenter and immediate drawer before the screens receive a pointer to it.
  SystemScreensTest() {
    drawer_ = std::make_unique<ui::ImGuiDrawer>(&harness_.window(), 64, nullptr, nullptr);
    immediate_ = harness_.system().CreateImmediateDrawer();
    immediate_->SetPresenter(harness_.system().presenter());
    drawer_->SetPresenter(harness_.system().presenter());
    drawer_->SetImmediateDrawer(immediate_.get());
    screens_ = std::make_unique<SystemScreens>(&harness_.context(), drawer_.get(),
                                               &harness_.system(), store_.get(), &achievements_);
    listener_ = system::Notifications().CreateListener(system::kNotificationAreaSystem);
  }
  // The screens hold a plain pointer to the drawer, so they go first. The drawer is then detached
  // and destroyed by hand, because members die in reverse order and immediate_ would otherwise go
  // before it.
  ~SystemScreensTest() override {
    screens_.reset();
    drawer_->SetPresenter(nullptr);
    drawer_->SetImmediateDrawer(nullptr);
    drawer_.reset();
  }

  // The notifications posted since the last call, as "id:parameter".
  std::vector<std::string> Posted() {
    std::vector<std::string> posted;
    uint32_t id = 0;
    uint32_t parameter = 0;
    // TakeNext removes what it returns, so each call to Posted starts where the last one ended.
    while (system::Notifications().TakeNext(listener_, 0, &id, &parameter)) {
      posted.push_back(std::to_string(id) + ":" + std::to_string(parameter));
    }
    return posted;
  }

  void Frame() {
    device_->Clear(device_->back_buffer(), {0, 0, 0, 1});
    device_->Present(++frame_);
  }

  static bool Shown(const char* window_name) {
    ImGuiWindow* window = ImGui::FindWindowByName(window_name);
    // ImGui keeps a window's record after it stops being drawn, so finding it by name is not
    // enough; Active tells whether it is in use now.
    return window != nullptr && window->Active;
  }

  // The drawing thread's script; the UI thread runs the loop meanwhile.
  void Run(const std::function<void()>& script) {
    std::thread drawing([&] {
      device_ = harness_.system().CreateDevice({1280, 720, 1});
      ASSERT_NE(device_, nullptr);
      script();
      // The device is released on the thread that created it, before the message loop is told to
      // end.
      device_.reset();
      // Quitting has to happen on the UI thread, and it is what lets RunMainMessageLoop below
      // return.
      harness_.context().CallInUIThreadDeferred([this] { harness_.context().QuitFromUIThread(); });
    });
    harness_.context().RunMainMessageLoop();
    drawing.join();
  }

  void PressEscape() {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    event.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&event);
    // SDL copies the event when it is pushed, so the same one can be changed to a key release and
    // sent again.
    event.type = SDL_KEYUP;
    SDL_PushEvent(&event);
    testing::RunOnUIThread(harness_.context(), [] {});
  }

  // Declared first, so it is built before the members that use its window and graphics system and
  // destroyed after them.
  testing::GlHarness harness_;
  std::unique_ptr<OnlineStore> store_ = OnlineStore::OpenInMemory();
  system::AchievementManager achievements_;
  std::unique_ptr<ui::ImGuiDrawer> drawer_;
  std::unique_ptr<ui::ImmediateDrawer> immediate_;
  std::unique_ptr<SystemScreens> screens_;
  std::unique_ptr<gpu::Device> device_;
  uint64_t frame_ = 0;
  uint32_t listener_ = 0;
};

TEST_F(SystemScreensTest, ScreensOpenOneAtATimeAndCloseWithEscape) {
  Run([&] {
    EXPECT_TRUE(screens_->ShowSignin());
    EXPECT_TRUE(screens_->IsOpen());
    EXPECT_FALSE(screens_->ShowAchievements()) << "one screen at a time";
    // A single entry: the refused achievements screen posted nothing. Notification 9 carries 1
    // when the system UI appears and 0 when it goes.
    EXPECT_EQ(Posted(), std::vector<std::string>{"9:1"});
    testing::RunOnUIThread(harness_.context(), [] {});
    Frame();
    Frame();
    EXPECT_TRUE(Shown("Sign in"));

    PressEscape();
    Frame();
    testing::RunOnUIThread(harness_.context(), [] {});
    Frame();
    EXPECT_FALSE(Shown("Sign in"));
    EXPECT_FALSE(screens_->IsOpen());
    EXPECT_EQ(Posted(), std::vector<std::string>{"9:0"}) << "no slot changed";

    EXPECT_TRUE(screens_->ShowAchievements());
    testing::RunOnUIThread(harness_.context(), [] {});
    Frame();
    Frame();
    EXPECT_TRUE(Shown("Achievements"));
  });
  // The achievements screen is still open when the loop ends, so it is closed here with neither
  // loop nor device. The list below holds its opening and this closing.
  screens_->CloseNow();
  EXPECT_FALSE(screens_->IsOpen());
  EXPECT_EQ(Posted(), (std::vector<std::string>{"9:1", "9:0"}));
}

// With no UI context, drawer or graphics system, the screens refuse to open and report it by
// returning false.
TEST(SystemScreens, NoOverlaysNoScreens) {
  std::unique_ptr<OnlineStore> store = OnlineStore::OpenInMemory();
  system::AchievementManager achievements;
  SystemScreens screens(nullptr, nullptr, nullptr, store.get(), &achievements);
  EXPECT_FALSE(screens.ShowSignin());
  EXPECT_FALSE(screens.ShowAchievements());
  EXPECT_FALSE(screens.IsOpen());
}

}  // namespace
}  // namespace kiln::online
