// The application's presentation: window, title, full screen, the window's notifications
// on the hooks, the failure paths, and the overlays toggled by their keys.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "host/app_flags.h"
#include "host/build_stamp.h"
#include "host/kiln_app.h"
#include "host/log_capture_sink.h"
#include "kiln/base/message_box.h"
#include "kiln/cvar/cvar.h"
#include "kiln/gpu/device.h"
#include "kiln/gpu/gpu_plugin.h"
#include "kiln/logging/logging.h"
#include "kiln/system/achievement_manager.h"
#include "kiln/ui/achievement_toast_dialog.h"
#include "kiln/ui/achievements_overlay_dialog.h"
#include "kiln/ui/imgui_drawer.h"
#include "kiln/ui/window.h"
#include "tests/kiln_ui/gl_harness.h"

namespace kiln {
namespace {

// An application whose hooks are replaced for the tests: it takes its graphics from `provided`,
// keeps its config file in the test's folder, and notes the window notifications as text.
class TestApp final : public KilnApp {
 public:
  TestApp(ui::WindowedAppContext& context, std::filesystem::path config_file)
      : KilnApp(context, "kiln_ui_test", translation::PPCImageInfo{}, ""),
        config_file_(std::move(config_file)) {}

  void ProvideGraphicsSystem(std::unique_ptr<gpu::GraphicsSystem>& slot) override {
    // Hands the graphics over once. After that `provided` is empty and the slot is left as it
    // came, so a later set-up falls back to the plugin flag. The slot's owner keeps the object;
    // `system` only points at it.
    if (provided) {
      slot = std::move(provided);
      system = slot.get();
    }
  }
  void AdjustPaths(PathConfig& paths) override { paths.config_file = config_file_; }
  void OnOverlaysCreated(ui::ImGuiDrawer* drawer) override { imgui_drawer = drawer; }
  std::unique_ptr<ui::ImGuiDialog> CreateAchievementsOverlay() override {
    // The runtime's achievement manager stands in as the test's own.
    icon_drawer = system->CreateImmediateDrawer();
    icon_drawer->SetPresenter(system->presenter());
    return std::make_unique<ui::AchievementsOverlayDialog>(imgui_drawer, icon_drawer.get(),
                                                           &achievements);
  }

  void OnWindowPixelSizeChanged(uint32_t w, uint32_t h, uint32_t argument) override {
    Note("pixels " + std::to_string(w) + "x" + std::to_string(h) + " " + std::to_string(argument));
  }
  void OnWindowLogicalSizeChanged(uint32_t w, uint32_t h) override {
    Note("logical " + std::to_string(w) + "x" + std::to_string(h));
  }
  bool OnWindowOpened() override {
    Note("opened");
    return true;
  }
  void OnWindowFocusChanged(bool focused) override { Note(focused ? "focus" : "blur"); }
  void OnWindowMinimized() override { Note("minimized"); }
  void OnWindowRestored() override { Note("restored"); }

  std::unique_ptr<gpu::GraphicsSystem> provided;
  gpu::GraphicsSystem* system = nullptr;
  ui::ImGuiDrawer* imgui_drawer = nullptr;
  std::unique_ptr<ui::ImmediateDrawer> icon_drawer;
  system::AchievementManager achievements;
  // The notifications in the order they came, so a test can compare the whole sequence at once.
  std::vector<std::string> hooks;

 private:
  void Note(std::string what) { hooks.push_back(std::move(what)); }
  std::filesystem::path config_file_;
};

class AppPresentationTest : public ::testing::Test {
 protected:
  // The log path is set before the application exists, so that the log lands in the test's folder.
  // This is done in the constructor and not in SetUp because OverlayTest's constructor already
  // needs app_.
  AppPresentationTest() {
    cvar::SetFlagText("log_file", (folder_.path() / "test.log").string(),
                      cvar::ValueSource::kCommandLine);
    EXPECT_TRUE(context_.Initialize());
    app_ = std::make_unique<TestApp>(context_, folder_.path() / "kiln_ui_test.toml");
  }
  ~AppPresentationTest() override {
    // Runs while the TestApp is still whole. In the reset below, members such as icon_drawer and
    // achievements are destroyed before the KilnApp base is.
    app_->DestroyApp();
    app_.reset();
    // The flags and the message box hook belong to the process; left as they are, they would carry
    // over into the next test.
    FLAGS_gpu_plugin_storage_().clear();
    FLAGS_window_title_storage_().clear();
    FLAGS_window_title_build_stamp_storage_() = false;
    SetMessageBoxHook({});
  }

  bool Logged(std::string_view text) const {
    // Reads the application's captured log lines, not the log file, so nothing has to be flushed
    // first.
    for (const auto& entry : app_->log_capture_sink()->Snapshot()) {
      if (entry.message.find(text) != std::string::npos) {
        return true;
      }
    }
    return false;
  }

  // SDL copies the event into its queue, so the local one may go out of scope.
  void Push(SDL_Event event) { SDL_PushEvent(&event); }
  // Only the type and the scancode are filled in; windowID stays 0 unless the caller sets it.
  SDL_Event KeyPress(SDL_Scancode scancode) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = scancode;
    return event;
  }

  testing::TemporaryFolder folder_;
  // Declared before app_, which is built with a reference to it and so must not outlive it.
  ui::SDLWindowedAppContext context_;
  std::unique_ptr<TestApp> app_;
};

TEST_F(AppPresentationTest, TitleFollowsItsFlags) {
  // An empty title falls back to the application's name, and the build stamp follows either one
  // after a space.
  struct Case {
    const char* window_title;
    bool stamp;
    std::string expected;
  };
  const Case cases[] = {
      {"", false, "kiln_ui_test"},
      {"", true, std::string("kiln_ui_test ") + kBuildStamp},
      {"Starvane", false, "Starvane"},
      {"Starvane", true, std::string("Starvane ") + kBuildStamp},
  };
  ASSERT_TRUE(app_->SetupEnvironment());
  for (const Case& c : cases) {
    FLAGS_window_title_storage_() = c.window_title;
    FLAGS_window_title_build_stamp_storage_() = c.stamp;
    // The title is checked on a newly made window, so each case tears the old one down and sets up
    // again. In the first round there is no window yet, and DestroyApp has to cope with that.
    app_->DestroyApp();
    ASSERT_TRUE(app_->SetupPresentation());
    SDL_Window* window = SDL_GetWindowFromID(1);
    // SDL gives each new window a higher id and does not reuse old ones, so after the first round
    // the window is no longer number 1 and has to be searched for.
    for (uint32_t id = 1; window == nullptr && id < 64; ++id) {
      window = SDL_GetWindowFromID(id);
    }
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(SDL_GetWindowTitle(window), c.expected);
  }
  EXPECT_NE(std::string(kBuildStamp).find("[kiln-"), std::string::npos);
}

TEST_F(AppPresentationTest, WindowNotificationsReachTheHooks) {
  ASSERT_TRUE(app_->SetupEnvironment());
  ASSERT_TRUE(app_->SetupPresentation());
  for (uint8_t what :
       {SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST,
        SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}) {
    // The size fields of the event stay 0, so the 1280x720 expected below has to come from the
    // window itself.
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    Push(event);
  }
  testing::RunLoopUntilHandled(context_);
  // One size event gives two notes, pixels before logical, and \"opened\" comes ahead of
  // everything that was pushed. Comparing the whole list also catches notes that are doubled or
  // uncalled for.
  EXPECT_EQ(app_->hooks,
            (std::vector<std::string>{"opened", "pixels 1280x720 0", "logical 1280x720", "focus",
                                      "blur", "minimized", "restored"}));
}

TEST_F(AppPresentationTest, FullscreenFlagSwitchesTheWindowUntilItIsGone) {
  ASSERT_TRUE(app_->SetupEnvironment());
  ASSERT_TRUE(app_->SetupPresentation());
  // No window may have the keyboard focus, for instance when the desktop does not grant it; then
  // the ids are searched as a fallback.
  SDL_Window* window = SDL_GetKeyboardFocus();
  for (uint32_t id = 1; window == nullptr && id < 64; ++id) {
    window = SDL_GetWindowFromID(id);
  }
  ASSERT_NE(window, nullptr);
  // SDL's desktop full-screen flag contains this bit too, so either kind of full screen counts.
  auto fullscreen = [window] { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; };
  // The check follows with no event loop in between, so the flag change must reach the window
  // within this call. The word \"yes\" is accepted as true.
  cvar::SetFlagText("fullscreen", "yes", cvar::ValueSource::kRuntime);
  EXPECT_TRUE(fullscreen());
  cvar::SetFlagText("fullscreen", "false", cvar::ValueSource::kRuntime);
  EXPECT_FALSE(fullscreen());
  // Once the window is gone a change reaches nothing (and nothing that was freed).
  app_->DestroyApp();
  EXPECT_TRUE(cvar::SetFlagText("fullscreen", "true", cvar::ValueSource::kRuntime));
  // Leaves the flag off, so that the next test's window does not open in full screen.
  cvar::SetFlagText("fullscreen", "false", cvar::ValueSource::kRuntime);
}

// Graphics whose presentation set-up fails with a known status, which the test then looks for in
// the log as C0000001.
class FailingGraphics final : public gpu::GraphicsSystem {
 public:
  uint32_t SetupPresentation(ui::WindowedAppContext&) override { return 0xC0000001; }
  ui::Presenter* presenter() override { return nullptr; }
  std::unique_ptr<ui::ImmediateDrawer> CreateImmediateDrawer() override { return nullptr; }
  void InitializeShaderStorage(const std::filesystem::path&, uint32_t, bool) override {}
  std::unique_ptr<gpu::Device> CreateDevice(const gpu::DeviceParameters&) override {
    return nullptr;
  }
};

TEST_F(AppPresentationTest, FailuresEndStartUpWithTheirTexts) {
  std::vector<std::string> boxes;
  // Takes the place of the real message box, which would stop the test until somebody closed it.
  SetMessageBoxHook([&](SimpleMessageBoxType, std::string_view text) { boxes.emplace_back(text); });
  ASSERT_TRUE(app_->SetupEnvironment());

  // `provided` is empty here, so set-up has to go by the plugin's name.
  FLAGS_gpu_plugin_storage_() = "unknown";
  EXPECT_FALSE(app_->SetupPresentation());
  const std::string plugin_text = "Failed to load GPU plugin 'unknown'. See log for details.";
  EXPECT_EQ(boxes, std::vector<std::string>{plugin_text});
  EXPECT_TRUE(Logged(plugin_text));

  // The flag still says \"unknown\", but the slot is filled this time. That no second box appears
  // shows the plugin was not tried again.
  app_->provided = std::make_unique<FailingGraphics>();
  EXPECT_FALSE(app_->SetupPresentation());
  EXPECT_TRUE(Logged("Graphics presentation setup failed: C0000001"));
  EXPECT_EQ(boxes.size(), 1u);  // no box for this one
}

// The overlays, each toggled by its key on the UI thread and drawn on a drawing thread.
class OverlayTest : public AppPresentationTest {
 protected:
  OverlayTest() {
    // Must be filled before the set-up calls, because ProvideGraphicsSystem passes it on while
    // they run.
    app_->provided = system::LoadGpuPlugin("gl", "any");
    EXPECT_TRUE(app_->SetupEnvironment());
    EXPECT_TRUE(app_->SetupPresentation());
  }

  // Hands `keys` to the window and waits until the UI thread has handled them.
  void Press(std::initializer_list<SDL_Scancode> keys) {
    for (SDL_Scancode key : keys) {
      Push(KeyPress(key));
    }
    // The empty call is a barrier behind the key events. It makes the caller wait for the UI
    // thread, so Press belongs in the drawing thread's script; on the UI thread it would wait for
    // itself.
    testing::RunOnUIThread(context_, [] {});
  }

  gpu::Image Frame() {
    // Nothing but a clear comes before Present, so whatever else shows in the picture was drawn by
    // the overlays during Present.
    device_->Clear(device_->back_buffer(), {0.05f, 0.1f, 0.25f, 1.0f});
    device_->Present(++frame_);
    gpu::Image image = testing::ReadWindowPixels(1280, 720);
    // KILN_TEST_SCREENS names a folder to keep the pictures in, for looking at them.
    if (const char* keep = std::getenv("KILN_TEST_SCREENS")) {
      // Frames taken under the same shot_name_ overwrite each other, so after FrameAfterOpening
      // the second, fully drawn picture is the one that stays.
      gpu::WritePngFile(std::filesystem::path(keep) / (shot_name_ + ".png"), 1280, 720, image.rgba,
                        nullptr);
    }
    return image;
  }

  // ImGui sizes a new auto-sized window in its first frame and draws it from the second.
  gpu::Image FrameAfterOpening() {
    Frame();
    return Frame();
  }

  static bool Shown(const char* window_name) {
    // ImGui remembers a window after it has closed, so finding it is not enough. Active tells
    // whether it was submitted in the latest frame, which means a frame must be drawn after a key
    // press before this answer changes.
    ImGuiWindow* window = ImGui::FindWindowByName(window_name);
    return window != nullptr && window->Active;
  }

  // The drawing thread's script; the UI thread runs the loop meanwhile.
  void Run(const std::function<void()>& script) {
    std::thread drawing([&] {
      // The device is made, used and released on this one thread, since a GL context is current on
      // one thread at a time.
      device_ = app_->system->CreateDevice({1280, 720, 1});
      if (device_ != nullptr) {
        // A failing ASSERT in the script returns from the script alone, so the release and the
        // quit below still happen.
        script();
      } else {
        ADD_FAILURE() << "no device";
      }
      device_.reset();
      // Posted last, because the script needs the UI loop for as long as it presses keys. It is
      // posted even without a device; otherwise RunMainMessageLoop would not return and the test
      // would hang.
      context_.CallInUIThreadDeferred([this] { context_.QuitFromUIThread(); });
    });
    context_.RunMainMessageLoop();
    drawing.join();
  }

  std::unique_ptr<gpu::Device> device_;
  uint64_t frame_ = 0;
  std::string shot_name_;
};

TEST_F(OverlayTest, EachKeyOpensAndClosesItsOverlay) {
  // One achievement is unlocked, with a time and the icon made below; the other is locked with
  // neither, so the list has both kinds to draw.
  system::AchievementInfo first{1, "First light", "Fire one shot.", "", true, 1700000000};
  system::AchievementInfo second{2, "Untouched", "Clear a wave without a hit.", "", false, 0};
  testing::TemporaryFolder icons;
  {
    // 16 by 16 pixels of 4 bytes, all 0 at first. The loop sets red, green and alpha and leaves
    // blue at 0, which gives an opaque orange square.
    std::vector<uint8_t> pixels(16 * 16 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
      pixels[i] = 255;
      pixels[i + 1] = 200;
      pixels[i + 3] = 255;
    }
    gpu::WritePngFile(icons.path() / "icon.png", 16, 16, pixels, nullptr);
    first.icon_path = (icons.path() / "icon.png").string();
  }
  app_->achievements.SetAchievements({first, second});
  // These two lines give the console overlay something to show in both an ordinary and an error
  // colour.
  KILN_LOG_INFO(KILN_LOG_CATEGORY("test"), "A line for the console overlay");
  KILN_LOG_ERROR(KILN_LOG_CATEGORY("test"), "An error line, coloured as errors are");

  struct Overlay {
    SDL_Scancode key;
    // The name ImGui knows the window by; it must match the dialog's own title exactly, or Shown
    // finds nothing.
    const char* window;
    const char* shot;
  };
  const Overlay overlays[] = {
      {SDL_SCANCODE_F3, "Debug overlay", "debug_overlay"},
      {SDL_SCANCODE_GRAVE, "Console", "console"},
      {SDL_SCANCODE_F4, "Settings", "settings"},
      {SDL_SCANCODE_F7, "Achievements", "achievements"},
  };
  Run([&] {
    Frame();
    for (const Overlay& overlay : overlays) {
      // Names the overlay in a failure message, since all four go through the same checks.
      SCOPED_TRACE(overlay.window);
      EXPECT_FALSE(Shown(overlay.window));
      Press({overlay.key});
      shot_name_ = overlay.shot;
      FrameAfterOpening();
      EXPECT_TRUE(Shown(overlay.window));
      Press({overlay.key});
      shot_name_ = std::string(overlay.shot) + "_closed";
      // One frame is enough after closing: there is no size to work out, and Active drops as soon
      // as a frame passes without the window.
      Frame();
      EXPECT_FALSE(Shown(overlay.window));
    }
  });
}

// Save keeps what the file held and adds what the dialog changed; a value given on the
// command line for this run is not written.
TEST_F(OverlayTest, SettingsSaveWritesOnlyWhatTheDialogChanged) {
  { std::ofstream(folder_.path() / "kiln_ui_test.toml") << "[log_categories]\ncpu = 'trace'\n"; }
  // Given as from the command line, like log_file in the fixture, so neither may turn up in the
  // saved text.
  cvar::SetFlagText("log_level", "debug", cvar::ValueSource::kCommandLine);
  // What the dialog's edit does.
  cvar::SetFlagText("window_title", "Saved by the settings test", cvar::ValueSource::kRuntime);
  Run([&] {
    Press({SDL_SCANCODE_F4});
    // The window has no position until it has been through a frame, and the click below is worked
    // out from that position.
    Frame();
    ImGuiWindow* settings = ImGui::FindWindowByName("Settings");
    ASSERT_NE(settings, nullptr);
    // The Save button comes first, under the title bar.
    const ImGuiStyle& style = ImGui::GetStyle();
    // 12 pixels inside the padding falls within the button's width. Vertically the point is below
    // the title bar and padding, half a row further down, which is the button's middle.
    const int x = int(settings->Pos.x + style.WindowPadding.x + 12);
    const int y = int(settings->Pos.y + settings->TitleBarHeight() + style.WindowPadding.y +
                      ImGui::GetFrameHeight() / 2);
    // The pointer has to be over the button before the press, because ImGui decides by the mouse
    // position which item a click belongs to.
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = x;
    move.motion.y = y;
    Push(move);
    for (uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event click{};
      click.type = type;
      click.button.button = SDL_BUTTON_LEFT;
      click.button.x = x;
      click.button.y = y;
      Push(click);
    }
    testing::RunOnUIThread(context_, [] {});
    shot_name_ = "settings_saved";
    // ImGui may spread a move, a press and a release that arrive together over several frames, and
    // a button acts on the release, so one frame might not be enough to save.
    for (int i = 0; i < 3; ++i) {
      Frame();
    }
  });
  // Puts both flags back for later tests. The file was saved during Run, so this does not alter
  // the text read below.
  cvar::SetFlagText("window_title", "", cvar::ValueSource::kRuntime);
  cvar::SetFlagText("log_level", "info", cvar::ValueSource::kCommandLine);
  std::ifstream in(folder_.path() / "kiln_ui_test.toml");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("window_title = 'Saved by the settings test'"), std::string::npos)
      << text.str();
  EXPECT_NE(text.str().find("cpu = 'trace'"), std::string::npos) << text.str();
  EXPECT_EQ(text.str().find("log_level"), std::string::npos) << text.str();
  EXPECT_EQ(text.str().find("log_file"), std::string::npos) << text.str();
}

// Scales by pixel_to_clip.xy and shifts by its zw, so the corners can be given in window pixels.
constexpr std::string_view kTitleQuadVertex = R"(#version 330 core
layout(location = 0) in vec2 in_position;
uniform vec4 pixel_to_clip;
void main() {
  gl_Position = vec4(in_position * pixel_to_clip.xy + pixel_to_clip.zw, 0.0, 1.0);
}
)";
// Plain green, so a single channel of one pixel tells whether the quad was drawn.
constexpr std::string_view kTitleQuadPixel = R"(#version 330 core
out vec4 color;
void main() {
  color = vec4(0.0, 1.0, 0.0, 1.0);
}
)";

// The title's frame and the overlay share one GL context: the overlay must be seen, and
// the title's vertex buffer (read at an offset, as the game's batches are) must survive it.
TEST_F(OverlayTest, TheDebugOverlayIsSeenAndTheTitlesQuadSurvivesIt) {
  Run([&] {
    constexpr uint32_t kBufferSize = 256 * 1024;
    // The last 32 bytes of the buffer: four corners of two 4-byte floats, starting at 262144 - 32
    // = 262112. A draw that lost its offset would read from elsewhere in the buffer and miss the
    // expected place.
    constexpr uint32_t kOffset = kBufferSize - 4 * 8;
    const gpu::ResourceId buffer = device_->CreateVertexBuffer(kBufferSize);
    gpu::QuadDraw draw;
    draw.target = device_->back_buffer();
    draw.vertex_shader = device_->CreateShader(gpu::ShaderStage::kVertex, kTitleQuadVertex);
    draw.pixel_shader = device_->CreateShader(gpu::ShaderStage::kPixel, kTitleQuadPixel);
    draw.vertex_buffer = buffer;
    draw.buffer_offset = kOffset;
    draw.stride = 8;
    draw.layout.attributes[0] = {0, gpu::VertexFormat::kFloat2, 0};
    draw.layout.attribute_count = 1;
    draw.quad_count = 1;
    // A square from (1000, 500) to (1100, 600), listed corner by corner around its edge. The pixel
    // tested below, (1050, 550), is its centre.
    const float corners[] = {1000, 500, 1100, 500, 1100, 600, 1000, 600};
    auto title_frame = [&] {
      device_->Clear(device_->back_buffer(), {0.05f, 0.1f, 0.25f, 1.0f});
      device_->UpdateVertexBuffer(buffer, kOffset,
                                  {reinterpret_cast<const uint8_t*>(corners), sizeof(corners)});
      device_->DrawQuads(draw);
      device_->Present(++frame_);
      return testing::ReadWindowPixels(1280, 720);
    };
    // Channel 1 is green. The clear colour has only about 0.1 * 255 = 26 there, so 255 can only
    // come from the quad.
    auto green = [](const gpu::Image& image) { return testing::PixelAt(image, 1050, 550)[1]; };
    EXPECT_EQ(green(title_frame()), 255);

    SDL_Event f3 = KeyPress(SDL_SCANCODE_F3);
    // Names the application's window as the receiver, which the events from Press leave out.
    f3.key.windowID = SDL_GetWindowID(app_->window()->sdl_window());
    Push(f3);
    testing::RunOnUIThread(context_, [] {});
    // The overlay's sizing frame, as in FrameAfterOpening, but with the title's quad drawn in it
    // too.
    title_frame();
    const gpu::Image shown = title_frame();
    ImGuiWindow* overlay = ImGui::FindWindowByName("Debug overlay");
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(overlay->Active);
    // Counts pixels with all three channels above 200. Neither the dark blue background nor the
    // green quad, which has no red or blue, can pass, so what is counted belongs to the overlay.
    int bright = 0;
    for (int y = int(overlay->Pos.y); y < int(overlay->Pos.y + overlay->Size.y); ++y) {
      for (int x = int(overlay->Pos.x); x < int(overlay->Pos.x + overlay->Size.x); ++x) {
        const auto pixel = testing::PixelAt(shown, uint32_t(x), uint32_t(y));
        bright += pixel[0] > 200 && pixel[1] > 200 && pixel[2] > 200;
      }
    }
    EXPECT_GT(bright, 50) << "the overlay's text is not in its rectangle";
    // In this frame the quad was drawn before the overlay, so it shows that the overlay did not
    // cover it. The check after it draws one more frame, on the GL state the overlay left behind.
    EXPECT_EQ(green(shown), 255);
    EXPECT_EQ(green(title_frame()), 255) << "the title's quad is lost after an overlay drew";
  });
}

TEST_F(OverlayTest, AnUnlockedAchievementShowsItsToast) {
  Run([&] {
    auto toast = std::make_shared<ui::AchievementToastDialog>(app_->imgui_drawer, nullptr);
    // The callback holds the toast weakly, so it does not keep the dialog alive, and an event that
    // comes after the dialog is gone does nothing.
    std::weak_ptr<ui::AchievementToastDialog> weak = toast;
    app_->achievements.SetAchievements({{5, "Chain breaker", "Break a chain.", "", false, 0}});
    uint64_t id = app_->achievements.RegisterNotificationCallback(
        [weak](const system::AchievementEvent& event) {
          if (auto shown = weak.lock()) {
            shown->Show(event);
          }
        });
    // A frame drawn before the unlock shows that the toast does not appear by itself.
    Frame();
    EXPECT_FALSE(Shown("Achievement unlocked"));
    app_->achievements.Unlock(0, 5, 1700000000);
    shot_name_ = "toast";
    FrameAfterOpening();
    EXPECT_TRUE(Shown("Achievement unlocked"));
    // Removes the callback while the toast it refers to still exists; the manager belongs to the
    // application and outlives this script.
    app_->achievements.UnregisterCallback(id);
  });
}

}  // namespace
}  // namespace kiln
