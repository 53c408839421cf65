// SetupPresentation: the GPU plugin, the window and its overlays; the window's
// notifications and the overlay key binds.
#include <cmath>

#include "host/app_flags.h"
#include "host/build_stamp.h"
#include "host/host_log.h"
#include "host/kiln_app.h"
#include "host/log_capture_sink.h"
#include "host/test_hooks.h"
#include "kiln/audio/sdl/sdl_audio_system.h"
#include "kiln/base/message_box.h"
#include "kiln/cvar/cvar.h"
#include "kiln/cvar/runtime_flags.h"
#include "kiln/gpu/gpu_plugin.h"
#include "kiln/gpu/graphics_system.h"
#include "kiln/input/input_system.h"
#include "kiln/runtime/runtime.h"
#include "kiln/system/notifications.h"
#include "kiln/ui/achievement_toast_dialog.h"
#include "kiln/ui/achievements_overlay_dialog.h"
#include "kiln/ui/console_dialog.h"
#include "kiln/ui/imgui_drawer.h"
#include "kiln/ui/immediate_drawer.h"
#include "kiln/ui/key_binds.h"
#include "kiln/ui/settings_dialog.h"
#include "kiln/ui/window.h"

namespace kiln {
namespace {

constexpr uint32_t kWindowWidth = 1280;
constexpr uint32_t kWindowHeight = 720;
// The ImGui drawer hears input before the application (z-order 0).
constexpr uint32_t kImGuiZOrder = 64;

// SetupOverlays picks these by index and ReleaseOverlays unregisters the whole array, so a new
// bind belongs here as well as in a RegisterBind call, or it outlives the dialogs it toggles.
constexpr const char* kBindNames[] = {"bind_debug_overlay", "bind_console", "bind_settings",
                                      "bind_achievements"};

// The console reads the program's log capture sink.
class CapturedLog final : public ui::ConsoleLogSource {
 public:
  // Shares ownership of the sink, so an open console can still read it after the application drops
  // its own pointer.
  explicit CapturedLog(std::shared_ptr<LogCaptureSink> sink) : sink_(std::move(sink)) {}

  uint64_t total() const override { return sink_->total(); }
  std::vector<ui::ConsoleLine> Snapshot() const override {
    std::vector<ui::ConsoleLine> lines;
    // The sink hands out copies, so the strings can be moved on without touching what it keeps.
    for (LogCaptureSink::Entry& entry : sink_->Snapshot()) {
      lines.push_back({entry.level, std::move(entry.logger), std::move(entry.message)});
    }
    return lines;
  }

 private:
  std::shared_ptr<LogCaptureSink> sink_;
};

// Opens the dialog in `slot`, or closes it when it is open.
template <typename Dialog, typename Make>
void Toggle(std::unique_ptr<Dialog>& slot, Make make) {
  // `make` may return null, as CreateAchievementsOverlay does without a runtime. The slot then
  // stays empty and the next key press tries again.
  if (slot != nullptr) {
    slot.reset();
  } else {
    slot = make();
  }
}

}  // namespace

// Runs before ConstructRuntime, which moves the graphics system, plugin name and factories stored
// here into the runtime's configuration. A false return ends the step at once and leaves whatever
// was already created in its member.
bool KilnApp::SetupPresentation() {
  gpu_plugin_name_ = FLAGS_gpu_plugin_storage_();
  audio_system_factory_ = [] { return audio::sdl::SDLAudioSystem::Create(); };
  input_system_factory_ = [](bool controllers_only) {
    return input::CreateDefaultInputSystem(controllers_only);
  };
  // The title gets the first say: a system it puts in the slot keeps the plugin from being loaded.
  // With an empty slot and an empty plugin name the start goes on without graphics, and the window
  // still opens.
  ProvideGraphicsSystem(graphics_system_);
  if (graphics_system_ == nullptr && !gpu_plugin_name_.empty()) {
    graphics_system_ = system::LoadGpuPlugin(gpu_plugin_name_, "any");
    if (graphics_system_ == nullptr) {
      const std::string text =
          fmt::format("Failed to load GPU plugin '{}'. See log for details.", gpu_plugin_name_);
      HOST_LOG_ERROR("SetupPresentation", "{}", text);
      ShowSimpleMessageBox(SimpleMessageBoxType::kError, text);
      return false;
    }
  }
  if (!CheckTestHooks(graphics_system_ != nullptr)) {
    return false;
  }
  if (graphics_system_ != nullptr) {
    const uint32_t status = graphics_system_->SetupPresentation(app_context());
    if (gpu::StatusFailed(status)) {
      HOST_LOG_ERROR("SetupPresentation", "Graphics presentation setup failed: {:08X}", status);
      return false;
    }
  }

  window_ = ui::Window::Create(app_context(), name(), kWindowWidth, kWindowHeight);
  if (window_ == nullptr) {
    HOST_LOG_ERROR("SetupPresentation", "Failed to create window");
    return false;
  }
  std::string title =
      FLAGS_window_title_storage_().empty() ? name() : FLAGS_window_title_storage_();
  if (FLAGS_window_title_build_stamp_storage_()) {
    title += std::string(" ") + kBuildStamp;
  }
  window_->SetTitle(title);
  // Listeners are added before Open, so notifications raised while the window opens already reach
  // the title's hooks.
  window_->AddListener(this);
  window_->AddInputListener(this, 0);
  if (FLAGS_fullscreen.get()) {
    window_->SetFullscreen(true);
  }
  // The callback captures this object, so its id is kept for ReleaseWindow to unregister it before
  // the window goes.
  fullscreen_callback_id_ =
      cvar::RegisterChangeCallback("fullscreen", [this](const std::string& value) {
        if (window_ != nullptr) {
          window_->SetFullscreen(cvar::ParseLenientBool(value));
        }
      });
  window_->Open();

  if (graphics_system_ == nullptr) {
    // The default fallback is null, which leaves the program without an ImGui drawer and without
    // the overlay key binds, since SetupOverlays alone creates both.
    immediate_drawer_ = CreateFallbackDrawer();
    if (immediate_drawer_ != nullptr) {
      SetupOverlays(nullptr, immediate_drawer_.get());
    }
  } else if (ui::Presenter* presenter = graphics_system_->presenter()) {
    immediate_drawer_ = graphics_system_->CreateImmediateDrawer();
    // A missing immediate drawer costs only the overlays; the window is given its presenter below
    // in either case.
    if (immediate_drawer_ != nullptr) {
      immediate_drawer_->SetPresenter(presenter);
      SetupOverlays(presenter, immediate_drawer_.get());
    }
    window_->SetPresenter(presenter);
  }
  return true;
}

// `presenter` is null when the fallback drawer is used. The ImGui drawer receives plain pointers
// to the window and the immediate drawer, which is why ReleaseOverlays destroys it before either
// of them.
void KilnApp::SetupOverlays(ui::Presenter* presenter, ui::ImmediateDrawer* immediate_drawer) {
  imgui_drawer_ = std::make_unique<ui::ImGuiDrawer>(
      window_.get(), kImGuiZOrder, [this](ImFontAtlas* atlas) { ConfigureFonts(atlas); },
      [this](ImGuiStyle* style, ui::OverlayStyle* overlay_style) {
        ConfigureStyle(style, overlay_style);
      });
  imgui_drawer_->SetPresenter(presenter);
  imgui_drawer_->SetImmediateDrawer(immediate_drawer);
  if (FLAGS_show_debug_overlay.get()) {
    debug_overlay_ =
        std::make_unique<ui::DebugOverlayDialog>(imgui_drawer_.get(), frame_stats_provider_);
  }

  // The title hears of an overlay opening or closing as of the system's own screens.
  auto post_overlay_state = [this] {
    // The state covers all four overlays together: closing the settings while the console is open
    // still posts 1, and only closing the last one posts 0.
    const bool shown =
        debug_overlay_ || console_dialog_ || settings_dialog_ || achievements_overlay_;
    system::Notifications().Post(system::kNotificationAreaSystem, system::kNotificationSystemUi,
                                 shown ? 1 : 0);
  };
  // The state lambda is captured by copy because it is a local of SetupOverlays, while the binds
  // live on until ReleaseOverlays. Each bind posts after its toggle, so the slots already show the
  // new state.
  ui::RegisterBind(kBindNames[0], "F3", "Toggle debug overlay", [this, post_overlay_state] {
    Toggle(debug_overlay_, [this] {
      return std::make_unique<ui::DebugOverlayDialog>(imgui_drawer_.get(), frame_stats_provider_);
    });
    post_overlay_state();
  });
  ui::RegisterBind(kBindNames[1], "Backtick", "Toggle console overlay", [this, post_overlay_state] {
    Toggle(console_dialog_, [this] {
      std::shared_ptr<const ui::ConsoleLogSource> source;
      // Without a capture sink the console still opens, with a null source.
      if (log_capture_sink_ != nullptr) {
        source = std::make_shared<CapturedLog>(log_capture_sink_);
      }
      return std::make_unique<ui::ConsoleDialog>(imgui_drawer_.get(), std::move(source));
    });
    post_overlay_state();
  });
  ui::RegisterBind(kBindNames[2], "F4", "Toggle settings overlay", [this, post_overlay_state] {
    Toggle(settings_dialog_, [this] {
      return std::make_unique<ui::SettingsDialog>(imgui_drawer_.get(), config_file_);
    });
    post_overlay_state();
  });
  ui::RegisterBind(kBindNames[3], "F7", "Toggle achievements overlay", [this, post_overlay_state] {
    Toggle(achievements_overlay_, [this] { return CreateAchievementsOverlay(); });
    post_overlay_state();
  });
  // Called last, when the drawer is wired up and the built-in binds are registered, so a title can
  // add dialogs of its own here.
  OnOverlaysCreated(imgui_drawer_.get());
}

// The stored provider also serves debug overlays opened later, because each F3 toggle builds a new
// dialog from it.
void KilnApp::SetFrameStatsProvider(ui::FrameStatsProvider provider) {
  frame_stats_provider_ = std::move(provider);
  if (debug_overlay_ != nullptr) {
    debug_overlay_->SetFrameStatsProvider(frame_stats_provider_);
  }
}

std::unique_ptr<ui::ImmediateDrawer> KilnApp::CreateFallbackDrawer() {
  return nullptr;
}

// The dialog is built on plain pointers to both drawers and the achievement manager, so it must be
// closed before any of them is destroyed. ReleaseOverlays sees to that at shut-down.
std::unique_ptr<ui::ImGuiDialog> KilnApp::CreateAchievementsOverlay() {
  system::AchievementManager* achievements = achievement_manager();
  if (achievements == nullptr || imgui_drawer_ == nullptr || immediate_drawer_ == nullptr) {
    return nullptr;
  }
  return std::make_unique<ui::AchievementsOverlayDialog>(imgui_drawer_.get(),
                                                         immediate_drawer_.get(), achievements);
}

std::unique_ptr<ui::AchievementToastDialog> KilnApp::CreateAchievementToast() {
  if (achievement_manager() == nullptr || imgui_drawer_ == nullptr ||
      immediate_drawer_ == nullptr) {
    return nullptr;
  }
  return std::make_unique<ui::AchievementToastDialog>(imgui_drawer_.get(), immediate_drawer_.get());
}

// Undoes SetupOverlays from the users down to what they use: system screens, binds, dialogs, ImGui
// drawer, immediate drawer. Each step copes with a part that was never created, so it also fits a
// start that stopped early.
void KilnApp::ReleaseOverlays() {
  if (runtime_) {
    runtime_->CloseSystemScreens();  // the title's screens use the ImGui drawer too
  }
  // The binds go before the dialogs, since a key press in between could open a new dialog on a
  // drawer about to be destroyed.
  for (const char* bind : kBindNames) {
    ui::UnregisterBind(bind);
  }
  // Dropping the toast also silences the achievement callback, which holds it only weakly.
  achievement_toast_.reset();
  achievements_overlay_.reset();
  settings_dialog_.reset();
  console_dialog_.reset();
  debug_overlay_.reset();
  if (imgui_drawer_ != nullptr) {
    imgui_drawer_->SetPresenter(nullptr);
    imgui_drawer_->SetImmediateDrawer(nullptr);
    imgui_drawer_.reset();
  }
  if (immediate_drawer_ != nullptr) {
    immediate_drawer_->SetPresenter(nullptr);
    immediate_drawer_.reset();
  }
  // The window outlives the overlays until ReleaseWindow, so it is detached from the presenter
  // here.
  if (window_ != nullptr) {
    window_->SetPresenter(nullptr);
  }
}

// An id of 0 means that no callback is registered. With the null check on the window this makes a
// second call, or one after a failed start, do nothing.
void KilnApp::ReleaseWindow() {
  // The callback reaches the window through this object: it goes first.
  if (fullscreen_callback_id_ != 0) {
    cvar::UnregisterChangeCallback(fullscreen_callback_id_);
    fullscreen_callback_id_ = 0;
  }
  if (window_ != nullptr) {
    window_->RemoveInputListener(this);
    window_->RemoveListener(this);
    window_.reset();
  }
}

// Hands over to the overload without arguments, which never returns; nothing placed after this
// call would run.
void KilnApp::OnClosing(ui::UIEvent&) {
  OnClosing();
}

void KilnApp::OnResize(ui::SizeEvent& event) {
  const ui::WindowMetrics metrics = event.window->metrics();
  // The title hears the pixel size first and the logical size second, both from one reading of the
  // metrics. The fullscreen state travels as the third argument, 0 or 1 when it is a bool.
  OnWindowPixelSizeChanged(metrics.pixel_width, metrics.pixel_height, event.fullscreen);
  OnWindowLogicalSizeChanged(metrics.logical_width, metrics.logical_height);
}

void KilnApp::OnDpiChanged(ui::UIEvent& event) {
  const uint32_t dpi = event.window->metrics().dpi;
  const uint32_t base = ui::Window::kBaseDpi;
  // The scale is relative to the base DPI: twice the base gives 2.0, and an unknown DPI of 0
  // counts as the base and gives 1.0.
  OnWindowDpiChanged(float(dpi != 0 ? dpi : base) / float(base));
}

void KilnApp::OnOpened(ui::UIEvent&) {
  // The answer is the title's to give; the window is open either way.
  OnWindowOpened();
}

void KilnApp::OnMinimized(ui::UIEvent&) {
  OnWindowMinimized();
}

void KilnApp::OnRestored(ui::UIEvent&) {
  OnWindowRestored();
}

void KilnApp::OnGotFocus(ui::UIEvent&) {
  OnWindowFocusChanged(true);
}

void KilnApp::OnLostFocus(ui::UIEvent&) {
  OnWindowFocusChanged(false);
}

void KilnApp::OnKeyDown(ui::KeyEvent& event) {
  ui::ProcessKeyEvent(event);
}

}  // namespace kiln
