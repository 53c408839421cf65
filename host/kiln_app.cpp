/*
 * Takes the application from its configuration file to a launched title. InitializeApp runs the
 * steps in order and stops at the first failure: environment, presentation, path confirmation,
 * runtime, launch. SetupEnvironment settles the paths and the log that the later steps rely on,
 * and keeps the paths in members. Path confirmation may put off the rest until a callback resumes
 * it. Subclasses step in through the hooks at the end, whose defaults let start-up run straight
 * through.
 */
#include "host/kiln_app.h"

#include <map>
#include <optional>
#include <system_error>

#include "host/host_log.h"
#include "host/log_capture_sink.h"
#include "host/startup_steps.h"
#include "kiln/base/filesystem.h"
#include "kiln/cvar/runtime_flags.h"
#include "kiln/gpu/graphics_system.h"
#include "kiln/run_end/run_exit.h"
#include "kiln/runtime/runtime.h"
#include "kiln/ui/achievement_toast_dialog.h"
#include "kiln/ui/console_dialog.h"
#include "kiln/ui/imgui_drawer.h"
#include "kiln/ui/immediate_drawer.h"
#include "kiln/ui/settings_dialog.h"
#include "kiln/ui/window.h"
#include "kiln/ui/windowed_app_context.h"

namespace kiln {

// The context is kept as a pointer and not owned, so it must outlive the application; RunApp
// destroys the application first.
WindowedApp::WindowedApp(ui::WindowedAppContext& context, std::string name,
                         std::string positional_usage)
    : context_(&context), name_(std::move(name)), positional_usage_(std::move(positional_usage)) {}

WindowedApp::~WindowedApp() = default;

KilnApp::KilnApp(ui::WindowedAppContext& context, std::string name,
                 const translation::PPCImageInfo& image_info, std::string positional_usage)
    : WindowedApp(context, std::move(name), std::move(positional_usage)), image_info_(image_info) {}

KilnApp::~KilnApp() {
  // The title stop is emptied before anything is released, so that a run exit from here on has no
  // callback into a half-destroyed object. The overlays then go before the window.
  SetTitleStopForExit({});
  ReleaseOverlays();
  ReleaseWindow();
}

bool KilnApp::InitializeApp() {
  // The || skips the presentation when the environment failed, so no window is set up without
  // settled paths and a log.
  if (!RunStartupStep("SetupEnvironment", "Setting up the configuration and the log",
                      [this] { return SetupEnvironment(); }) ||
      !RunStartupStep("SetupPresentation", "Setting up the window and the graphics",
                      [this] { return SetupPresentation(); })) {
    return false;
  }
  std::optional<PathConfig> paths = ConfirmPaths(path_config_, MakeResumeCallback());
  // No paths means the answer is still to come, not a failure. Returning true makes RunApp enter
  // the message loop, while false would end the program with code 1.
  if (!paths) {
    return true;  // start-up goes on when the resume callback is called
  }
  if (!StartRuntime(*paths)) {
    return false;
  }
  LaunchModule();
  return true;
}

// Takes the confirmed paths as an argument because ConfirmPaths may return others than those in
// path_config_.
bool KilnApp::StartRuntime(const PathConfig& paths) {
  return RunStartupStep("ConstructRuntime", "Setting up the runtime",
                        [&] { return ConstructRuntime(paths); });
}

bool KilnApp::SetupEnvironment() {
  const std::filesystem::path exe_folder = filesystem::GetExecutableFolder();
  // The configuration file is applied before any flag is read, so every flag (the data
  // roots among them) works from the file too.
  const std::filesystem::path loaded_config = exe_folder / (name() + ".toml");
  // With an error code, a failed check reads as "no file" instead of throwing, and start-up goes
  // on with the flags as they stand.
  std::error_code ec;
  const bool config_exists = std::filesystem::exists(loaded_config, ec);
  if (config_exists) {
    std::string error;
    if (!cvar::LoadConfig(loaded_config, &error)) {
      // A broken configuration file stops start-up instead of running with half of it.
      HOST_LOG_ERROR("SetupEnvironment", "Cannot load config: {}", error);
      return false;
    }
  }
  std::string category_error;
  // Called even when there is no configuration file, so a missing file must yield an empty map;
  // nullopt stops start-up. Errors up to here go to the early log that RunApp set up.
  std::optional<std::map<std::string, std::string>> category_levels =
      ParseCategoryLevelsFromConfig(loaded_config, &category_error);
  if (!category_levels) {
    HOST_LOG_ERROR("SetupEnvironment", "Cannot load config: {}", category_error);
    return false;
  }

  PathConfig paths;
  paths.game_data_root = std::filesystem::path(FLAGS_game_data_root.get());
  paths.user_data_root = std::filesystem::path(FLAGS_user_data_root.get());
  // The user folder is settled before the cache, which is derived from it: with both flags empty
  // and the name "demo", the cache is demo/cache under the user's folder. The other roots may stay
  // empty.
  if (paths.user_data_root.empty()) {
    paths.user_data_root = filesystem::GetUserFolder() / name();
  }
  paths.update_data_root = std::filesystem::path(FLAGS_update_data_root.get());
  paths.cache_root = std::filesystem::path(FLAGS_cache_root.get());
  if (paths.cache_root.empty()) {
    paths.cache_root = paths.user_data_root / "cache";
  }
  paths.metadata_root = std::filesystem::path(FLAGS_metadata_root.get());
  paths.config_file = loaded_config;

  // The hook sees the paths with defaults filled in, and its changes reach the members below. The
  // cache root is already derived, so a hook that moves the user data root must move the cache
  // root too.
  AdjustPaths(paths);
  game_data_root_ = paths.game_data_root;
  user_data_root_ = paths.user_data_root;
  update_data_root_ = paths.update_data_root;
  cache_root_ = paths.cache_root;
  metadata_root_ = paths.metadata_root;
  config_file_ = paths.config_file;
  // Moved last, because the lines above still copy from it.
  path_config_ = std::move(paths);

  std::string log_file = FLAGS_log_file.get();
  const std::string level = EffectiveLogLevel(FLAGS_log_level.get(), FLAGS_log_verbose.get());
  // Without a log file the name is passed as null, and the block below gives a "logs" folder
  // beside the executable instead.
  LogConfig log_config = BuildLogConfig(log_file.empty() ? nullptr : log_file.c_str(), level,
                                        std::move(*category_levels));
  if (log_file.empty()) {
    log_config.app_name = name();
    log_config.log_folder = (exe_folder / "logs").string();
  }
  InitLogging(log_config);
  RegisterLogLevelCallback();

  // Added once the final log is set up, and before OnLoggingReady, so the sink also captures what
  // that hook logs. The application keeps its own share of it.
  log_capture_sink_ = std::make_shared<LogCaptureSink>();
  AddSink(log_capture_sink_);
  OnLoggingReady();

  // Reported only now, so that the line goes to the configured log at the configured level.
  if (config_exists) {
    HOST_LOG_DEBUG("SetupEnvironment", "Loaded config: {}", loaded_config.string());
  }
  HOST_LOG_DEBUG("SetupEnvironment", "{} starting", name());
  HOST_LOG_DEBUG("SetupEnvironment", "  Game directory: {}", game_data_root_.string());
  HOST_LOG_DEBUG("SetupEnvironment", "  User data:      {}", user_data_root_.string());
  HOST_LOG_DEBUG("SetupEnvironment", "  Update data:    {}", update_data_root_.string());
  HOST_LOG_DEBUG("SetupEnvironment", "  Cache root:     {}", cache_root_.string());
  HOST_LOG_DEBUG("SetupEnvironment", "  Metadata root:  {}", metadata_root_.string());
  return true;
}

// The defaults from here on leave their arguments untouched, so a subclass overrides only what it
// needs.
void KilnApp::ProvideGraphicsSystem(std::unique_ptr<gpu::GraphicsSystem>&) {}
void KilnApp::AdjustEntryPath(std::string&) {}
void KilnApp::OnRuntimeConstructed() {}
void KilnApp::OnOverlaysCreated(ui::ImGuiDrawer*) {}
void KilnApp::OnBeforeDestroy() {}
void KilnApp::AdjustPaths(PathConfig&) {}
// The default accepts the paths at once and drops the callback. An override that returns nullopt
// must keep the callback and call it later, or the title never starts.
std::optional<PathConfig> KilnApp::ConfirmPaths(const PathConfig& paths, ResumeCallback) {
  return paths;
}
void KilnApp::ConfigureFonts(ImFontAtlas*) {}
void KilnApp::ConfigureStyle(ImGuiStyle*, ui::OverlayStyle*) {}
void KilnApp::OnLoggingReady() {}
void KilnApp::OnImageLoaded() {}
void KilnApp::OnBeforeLaunch() {}
void KilnApp::OnBeforeResume(system::XThread*) {}
void KilnApp::OnTitleExited(system::XThread*) {}
void KilnApp::OnWindowLogicalSizeChanged(uint32_t, uint32_t) {}
void KilnApp::OnWindowPixelSizeChanged(uint32_t, uint32_t, uint32_t) {}
// The one window hook here that gives an answer; the default is true.
bool KilnApp::OnWindowOpened() {
  return true;
}
void KilnApp::OnWindowFocusChanged(bool) {}
void KilnApp::OnWindowDpiChanged(float) {}
void KilnApp::OnWindowMinimized() {}
void KilnApp::OnWindowRestored() {}

}  // namespace kiln
