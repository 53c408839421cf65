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
class WindowedAppContext;
class ImGuiDrawer;
class ImmediateDrawer;
class ImGuiDialog;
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

class KilnApp : public WindowedApp {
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
  virtual void OnWindowLogicalSizeChanged(uint32_t width, uint32_t height);
  virtual void OnWindowPixelSizeChanged(uint32_t width, uint32_t height, uint32_t argument);
  virtual bool OnWindowOpened();
  virtual void OnWindowFocusChanged(bool focused);
  virtual void OnWindowDpiChanged(float scale);
  virtual void OnWindowMinimized();
  virtual void OnWindowRestored();

  // The start-up steps.
  virtual bool SetupEnvironment();
  virtual bool ConstructRuntime(const PathConfig& paths);
  virtual bool SetupPresentation();
  virtual void LaunchModule();
  [[noreturn]] virtual void OnClosing();

  const PathConfig& path_config() const { return path_config_; }
  const std::shared_ptr<LogCaptureSink>& log_capture_sink() const { return log_capture_sink_; }
  Runtime* runtime() const { return runtime_.get(); }
  // The running kernel state's achievement manager; null before the runtime is set up.
  system::AchievementManager* achievement_manager() const;

 protected:
  ResumeCallback MakeResumeCallback();

 private:
  void RunLaunchStep();
  void LaunchThreadMain(system::object_ref<system::XThread> thread);

  const translation::PPCImageInfo image_info_;
  PathConfig path_config_;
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
  std::thread launch_thread_;
  // Written on the UI thread, read by the launch thread.
  std::atomic<bool> shutting_down_{false};
  std::shared_ptr<LogCaptureSink> log_capture_sink_;
  std::filesystem::path config_file_;
};

}  // namespace kiln
