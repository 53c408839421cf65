// The application object: start-up in four steps (environment, presentation, runtime,
// launch), the window's hooks, and shut-down. Titles derive from it.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/path_config.h"
#include "kiln/system/xobject.h"
#include "kiln/ui/debug_overlay_dialog.h"
#include "kiln/ui/window_listener.h"
#include "translation/image_info.h"

struct ImFontAtlas;
struct ImGuiStyle;

namespace kiln {
class LogCaptureSink;
class Runtime;
namespace audio {
class AudioSystem;
}
namespace gpu {
class GraphicsSystem;
}
namespace input {
class InputSystem;
}
namespace system {
class AchievementManager;
class KernelState;
class XThread;
}  // namespace system
namespace ui {
class AchievementToastDialog;
class ConsoleDialog;
class ImGuiDialog;
class ImGuiDrawer;
class ImmediateDrawer;
class Presenter;
class SettingsDialog;
class Window;
class WindowedAppContext;
struct OverlayStyle;
}  // namespace ui

// The runtime's windowed-application base.
class WindowedApp {
 public:
  WindowedApp(ui::WindowedAppContext& context, std::string name, std::string positional_usage);
  virtual ~WindowedApp();

  ui::WindowedAppContext& app_context() const { return *context_; }
  const std::string& name() const { return name_; }
  const std::vector<std::string>& positional_option_names() const {
    return positional_option_names_;
  }
  void set_options(std::map<std::string, std::string> options) { options_ = std::move(options); }

  virtual bool InitializeApp() = 0;
  virtual void DestroyApp() {}

 private:
  ui::WindowedAppContext* context_;
  std::string name_;
  std::string positional_usage_;
  std::vector<std::string> positional_option_names_;
  std::map<std::string, std::string> options_;
};

class KilnApp : public WindowedApp, public ui::WindowListener, public ui::WindowInputListener {
 public:
  using ResumeCallback = std::function<void(const PathConfig&)>;

  KilnApp(ui::WindowedAppContext& context, std::string name,
          const translation::PPCImageInfo& image_info, std::string positional_usage);
  ~KilnApp() override;

  bool InitializeApp() override;
  void DestroyApp() override;

  // Hooks for titles; the defaults do nothing.
  virtual void ProvideGraphicsSystem(std::unique_ptr<gpu::GraphicsSystem>& slot);
  virtual void AdjustEntryPath(std::string& entry);
  virtual void OnRuntimeConstructed();
  virtual void OnOverlaysCreated(ui::ImGuiDrawer* drawer);
  virtual void OnBeforeDestroy();
  virtual void AdjustPaths(PathConfig& paths);
  // Returns the paths to start with now, or none to defer start-up to `resume`.
  virtual std::optional<PathConfig> ConfirmPaths(const PathConfig& paths, ResumeCallback resume);
  virtual void ConfigureFonts(ImFontAtlas* atlas);
  virtual void ConfigureStyle(ImGuiStyle* style, ui::OverlayStyle* overlay_style);
  virtual void OnLoggingReady();
  virtual void OnImageLoaded();
  virtual void OnBeforeLaunch();
  virtual void OnBeforeResume(system::XThread* thread);
  virtual void OnTitleExited(system::XThread* thread);
  // An immediate drawer for the overlays when there is no graphics system; none by default.
  virtual std::unique_ptr<ui::ImmediateDrawer> CreateFallbackDrawer();
  virtual void OnWindowLogicalSizeChanged(uint32_t width, uint32_t height);
  virtual void OnWindowPixelSizeChanged(uint32_t width, uint32_t height, uint32_t argument);
  virtual bool OnWindowOpened();
  virtual void OnWindowFocusChanged(bool focused);
  virtual void OnWindowDpiChanged(float scale);
  virtual void OnWindowMinimized();
  virtual void OnWindowRestored();
  // The two achievement dialogs; none while the runtime or a drawer is missing.
  virtual std::unique_ptr<ui::ImGuiDialog> CreateAchievementsOverlay();
  virtual std::unique_ptr<ui::AchievementToastDialog> CreateAchievementToast();

  // The start-up steps.
  virtual bool SetupEnvironment();
  virtual bool ConstructRuntime(const PathConfig& paths);
  virtual bool SetupPresentation();
  virtual void LaunchModule();
  [[noreturn]] virtual void OnClosing();

  // The window's notifications, forwarded to the hooks above.
  void OnClosing(ui::UIEvent& event) override;
  void OnResize(ui::SizeEvent& event) override;
  void OnDpiChanged(ui::UIEvent& event) override;
  void OnOpened(ui::UIEvent& event) override;
  void OnMinimized(ui::UIEvent& event) override;
  void OnRestored(ui::UIEvent& event) override;
  void OnGotFocus(ui::UIEvent& event) override;
  void OnLostFocus(ui::UIEvent& event) override;
  // Key presses go to the key binds.
  void OnKeyDown(ui::KeyEvent& event) override;

  // The ImGui drawer, the debug overlay when asked for, and the overlay key binds.
  void SetupOverlays(ui::Presenter* presenter, ui::ImmediateDrawer* immediate_drawer);
  // Replaces the debug overlay's statistics (its own copy too, while it is open).
  void SetFrameStatsProvider(ui::FrameStatsProvider provider);
  // The runtime kernel state's achievement manager, or null without a runtime.
  system::AchievementManager* achievement_manager() const;

  const PathConfig& path_config() const { return path_config_; }
  const std::shared_ptr<LogCaptureSink>& log_capture_sink() const { return log_capture_sink_; }
  Runtime* runtime() const { return runtime_.get(); }
  ui::Window* window() const { return window_.get(); }

 protected:
  ResumeCallback MakeResumeCallback();
  // Tear-down of the presentation, in the order DestroyApp needs: first the key binds,
  // dialogs and drawers (and the window's presenter), later the window itself.
  void ReleaseOverlays();
  void ReleaseWindow();

 private:
  // ConstructRuntime as a step of the start (host/startup_steps.h).
  bool StartRuntime(const PathConfig& paths);
  void RunLaunchStep();
  // The title's main thread, ready to resume; none (logged) when it cannot be made.
  system::object_ref<system::XThread> PrepareLaunch();
  // A start-up step that failed after the message loop began: the program exits with 1.
  void QuitAfterFailedStartup();
  void LaunchThreadMain(system::object_ref<system::XThread> thread);
  // The host's step of the run's exit (kiln/run_end/run_exit.h).
  void StopTitleForExit(system::KernelState& kernel);

  const translation::PPCImageInfo image_info_;
  PathConfig path_config_;
  std::unique_ptr<gpu::GraphicsSystem> graphics_system_;
  std::string gpu_plugin_name_;
  std::function<std::unique_ptr<audio::AudioSystem>()> audio_system_factory_;
  std::function<std::unique_ptr<input::InputSystem>(bool)> input_system_factory_;
  std::function<void(system::KernelState&)> kernel_initializer_;
  bool runtime_flag_ = false;
  std::filesystem::path game_data_root_;
  std::filesystem::path user_data_root_;
  std::filesystem::path update_data_root_;
  std::filesystem::path cache_root_;
  std::filesystem::path metadata_root_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<ui::Window> window_;
  std::thread launch_thread_;
  // Written on the UI thread, read by the launch thread.
  std::atomic<bool> shutting_down_{false};
  std::unique_ptr<ui::ImmediateDrawer> immediate_drawer_;
  std::unique_ptr<ui::ImGuiDrawer> imgui_drawer_;
  std::shared_ptr<LogCaptureSink> log_capture_sink_;
  std::unique_ptr<ui::DebugOverlayDialog> debug_overlay_;
  std::unique_ptr<ui::ConsoleDialog> console_dialog_;
  std::unique_ptr<ui::SettingsDialog> settings_dialog_;
  std::unique_ptr<ui::ImGuiDialog> achievements_overlay_;
  std::shared_ptr<ui::AchievementToastDialog> achievement_toast_;
  uint64_t achievement_callback_id_ = 0;
  ui::FrameStatsProvider frame_stats_provider_;
  std::filesystem::path config_file_;
  uint64_t fullscreen_callback_id_ = 0;
};

}  // namespace kiln
