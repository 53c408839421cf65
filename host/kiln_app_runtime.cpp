// ConstructRuntime, LaunchModule and shut-down.
#include <chrono>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "host/host_log.h"
#include "host/kiln_app.h"
#include "host/startup_steps.h"
#include "kiln/base/game_path.h"
#include "kiln/base/thread_name.h"
#include "kiln/cvar/flag.h"
#include "kiln/cvar/int_range.h"
#include "kiln/gpu/graphics_system.h"
#include "kiln/run_end/run_end_tasks.h"
#include "kiln/run_end/run_exit.h"
#include "kiln/runtime/runtime.h"
#include "kiln/system/achievement_manager.h"
#include "kiln/ui/achievement_toast_dialog.h"
#include "kiln/ui/imgui_drawer.h"
#include "kiln/ui/window.h"
#include "kiln/ui/windowed_app_context.h"

KILN_DEFINE_FLAG(int32_t, kiln_exit_stall_ms, 0, "Testing",
                 "The run's end waits this many milliseconds before it stops the title (0: no "
                 "wait), to show the bound on the end.",
                 kiln::cvar::kLifecycleStartup, &kiln::cvar::IntRange<0, 60000>);

namespace kiln {
namespace {

// Only the default: AdjustEntryPath may replace it before it is resolved under the game data root.
constexpr const char* kEntryImage = "game:\\default.xex";

}  // namespace

// Needs SetupPresentation to have run, since it passes on the window, the drawer and the stored
// factories. Only the game data root is checked here. A failure after the runtime is created
// leaves it in `runtime_`, where DestroyApp releases it.
bool KilnApp::ConstructRuntime(const PathConfig& paths) {
  if (paths.game_data_root.empty()) {
    ReportStartupFailure("ConstructRuntime", "--game_data_root was not provided.");
    return false;
  }
  // The error_code overloads report a path that cannot be examined as false instead of throwing,
  // so it ends in the message below.
  std::error_code ec;
  if (!std::filesystem::is_directory(paths.game_data_root, ec)) {
    const bool exists = std::filesystem::exists(paths.game_data_root, ec);
    ReportStartupFailure(
        "ConstructRuntime",
        fmt::format("--game_data_root {}: {}", exists ? "is not a directory" : "does not exist",
                    paths.game_data_root.string()));
    return false;
  }
  game_data_root_ = paths.game_data_root;
  user_data_root_ = paths.user_data_root;
  update_data_root_ = paths.update_data_root;
  cache_root_ = paths.cache_root;
  metadata_root_ = paths.metadata_root;
  runtime_ = std::make_unique<Runtime>(game_data_root_, user_data_root_, update_data_root_,
                                       cache_root_, metadata_root_);
  runtime_->set_app_context(&app_context());
  runtime_->set_display_window(window_.get());
  runtime_->set_imgui_drawer(imgui_drawer_.get());

  RuntimeConfig config;
  // Ownership passes to the runtime here. `graphics_system_` is null from now on, and later code
  // asks the runtime for it, as PrepareLaunch does.
  config.graphics_system = std::move(graphics_system_);
  config.gpu_plugin_name = std::move(gpu_plugin_name_);
  config.audio_system_factory = std::move(audio_system_factory_);
  config.input_system_factory = std::move(input_system_factory_);
  config.kernel_initializer = std::move(kernel_initializer_);
  config.input_flag = runtime_flag_;
  const Status setup = runtime_->Setup(image_info_, std::move(config));
  if (IsFailure(setup)) {
    HOST_LOG_ERROR("ConstructRuntime", "Runtime setup failed: {:08X}", setup);
    return false;
  }
  // However the run ends from now on, the title is stopped first.
  SetTitleStopForExit([this, kernel = runtime_->kernel_state()] { StopTitleForExit(*kernel); });
  if (window_ != nullptr && runtime_->input_system() != nullptr) {
    runtime_->input_system()->AttachWindow(window_.get());
  }
  // This optional hook of the image needs the kernel state that Setup made, and it runs before the
  // XEX is loaded.
  if (image_info_.post_setup != nullptr) {
    image_info_.post_setup(*runtime_->kernel_state());
  }

  if (imgui_drawer_ != nullptr && runtime_->input_system() != nullptr) {
    // ImGui takes the keyboard only while an overlay is open and uses it, so that alone
    // decides when the title's pads go quiet.
    runtime_->input_system()->SetActiveCallback(
        [drawer = imgui_drawer_.get()] { return !drawer->CapturesKeyboard(); });
  }

  std::string entry = kEntryImage;
  AdjustEntryPath(entry);
  std::optional<std::filesystem::path> found = ResolveGamePath(game_data_root_, entry);
  if (!found) {
    ReportStartupFailure("ConstructRuntime",
                         fmt::format("Entrypoint XEX not found: {}",
                                     GamePathUnderRoot(game_data_root_, entry).string()));
    return false;
  }
  const Status load = runtime_->LoadXexImage(found->string());
  if (IsFailure(load)) {
    ReportStartupFailure("ConstructRuntime",
                         fmt::format("Failed to load XEX ({}): {:08X}", found->string(), load));
    return false;
  }
  OnImageLoaded();
  // The title's heap is native; this runtime sets up no guest C-runtime heap.
  if (image_info_.init_guest_heap == 1) {
    HOST_LOG_ERROR("ConstructRuntime", "Failed to initialize kilncrt heap");
    return false;
  }
  OnRuntimeConstructed();
  return true;
}

// Returns before the launch has happened; its outcome shows only in RunLaunchStep, which quits the
// program itself on failure.
void KilnApp::LaunchModule() {
  app_context().CallInUIThreadDeferred([this] { RunLaunchStep(); });
}

// Prepares the main thread, resumes it, then starts a host thread to wait for it. Until the title
// has been resumed a failure simply quits the message loop with code 1; afterwards the run has to
// end through ExitRun.
void KilnApp::RunLaunchStep() {
  // A second launch would start a second title main thread beside the first.
  if (launch_thread_.joinable()) {
    HOST_LOG_ERROR("operator()", "The title is launched already; a second launch is refused");
    return;
  }
  system::object_ref<system::XThread> thread;
  const bool prepared = RunStartupStep("operator()", "Launching the title", [&] {
    thread = PrepareLaunch();
    return static_cast<bool>(thread);
  });
  const bool resumed =
      prepared && RunStartupStep("operator()", "Starting the title's main thread", [&] {
        thread->Resume(nullptr);
        return true;
      });
  if (!resumed) {
    QuitAfterFailedStartup();
    return;
  }
  const bool watched =
      RunStartupStep("operator()", "Starting the thread that waits for the title", [&] {
        // std::thread copies the reference, so the title's thread object stays alive after this
        // function returns. From here on `launch_thread_` is joinable, which is what refuses a
        // second launch.
        launch_thread_ = std::thread(&KilnApp::LaunchThreadMain, this, thread);
        return true;
      });
  if (!watched) {
    // The title runs already: the run ends as every run does once it has.
    ExitRun(1);
  }
}

system::object_ref<system::XThread> KilnApp::PrepareLaunch() {
  if (achievement_toast_ == nullptr) {
    achievement_toast_ = CreateAchievementToast();
  }
  system::AchievementManager* achievements = achievement_manager();
  // The id doubles as a registered mark, so preparing again after a failed attempt adds no second
  // callback.
  if (achievement_toast_ != nullptr && achievement_callback_id_ == 0 && achievements != nullptr) {
    // A weak pointer keeps the callback from prolonging the dialog's life: once ReleaseOverlays
    // has reset the toast, lock() yields null and the event is dropped.
    std::weak_ptr<ui::AchievementToastDialog> toast = achievement_toast_;
    achievement_callback_id_ =
        achievements->RegisterNotificationCallback([toast](const system::AchievementEvent& event) {
          if (auto dialog = toast.lock()) {
            dialog->Show(event);
          }
        });
  }
  OnBeforeLaunch();
  system::object_ref<system::XThread> thread;
  if (runtime_ && runtime_->kernel_state()) {
    thread = runtime_->PrepareModuleLaunch();
  }
  if (!thread) {
    HOST_LOG_ERROR("operator()", "Failed to launch module");
    return {};
  }
  gpu::GraphicsSystem* graphics = runtime_->graphics_system();
  const uint32_t title_id = runtime_->kernel_state()->title_id();
  // Shader storage is optional. Without a graphics system, a cache root or a title id the launch
  // goes on and skips it.
  if (graphics != nullptr && !cache_root_.empty() && title_id != 0) {
    HOST_LOG_INFO("operator()", "Initializing shader storage for title {:08X}...", title_id);
    graphics->InitializeShaderStorage(cache_root_, title_id, 1);
  }
  OnBeforeResume(thread.get());
  return thread;
}

// Runs on `launch_thread_`, so OnTitleExited is called there and not on the UI thread.
void KilnApp::LaunchThreadMain(system::object_ref<system::XThread> thread) {
  SetCurrentThreadName("title launch");
  thread->Wait(0, 0, false, nullptr);
  OnTitleExited(thread.get());
  HOST_LOG_INFO("operator()", "Execution complete");
  // When StopTitleForExit ended the title the flag is already set and the exit code is left alone.
  // When the title ended by itself, say with code 3, the program quits with 3.
  if (!shutting_down_) {
    // A title that ended with a failure (its start-up could not go on) makes the program
    // fail too, instead of exiting as if all went well.
    const int exit_code = static_cast<int>(thread->exit_code());
    app_context().CallInUIThread([this, exit_code] {
      app_context().set_exit_code(exit_code);
      app_context().QuitFromUIThread();
    });
  }
}

void KilnApp::QuitAfterFailedStartup() {
  app_context().set_exit_code(1);
  app_context().QuitFromUIThread();
}

// The callback captures this object, so it must not be called once the application is destroyed.
// It carries on a start that ConfirmPaths deferred, and does nothing if shut-down has begun
// meanwhile.
KilnApp::ResumeCallback KilnApp::MakeResumeCallback() {
  return [this](const PathConfig& paths) {
    PathConfig copy = paths;
    if (shutting_down_) {
      return;
    }
    if (StartRuntime(copy)) {
      LaunchModule();
    } else {
      QuitAfterFailedStartup();
    }
  };
}

void KilnApp::OnClosing() {
  ExitRun(0, [] { HOST_LOG_INFO("OnClosing", "Window closing, shutting down..."); });
}

void KilnApp::StopTitleForExit(system::KernelState& kernel) {
  // The launch thread sees the title end and must leave the run's end to the exit.
  shutting_down_ = true;
  // The wait comes after the flag is set, so a title that ends by itself during it does not
  // trigger the normal quit as well.
  std::this_thread::sleep_for(std::chrono::milliseconds(FLAGS_kiln_exit_stall_ms.get()));
  kernel.TerminateTitle();
  HOST_LOG_INFO("OnClosing", "Title terminated; hard-exiting process.");
}

// The order follows who still uses what: callbacks and overlays go first, then the launch thread,
// the window and finally the runtime.
void KilnApp::DestroyApp() {
  OnBeforeDestroy();
  // Must come before `runtime_` is reset, because the achievement manager is reached through it.
  if (achievement_callback_id_ != 0) {
    if (system::AchievementManager* achievements = achievement_manager()) {
      achievements->UnregisterCallback(achievement_callback_id_);
    }
    achievement_callback_id_ = 0;
  }
  ReleaseOverlays();
  if (runtime_) {
    runtime_->set_display_window(nullptr);
    runtime_->set_imgui_drawer(nullptr);
  }
  // The launch thread uses this object and the title's thread, so it is joined while the runtime
  // still exists. The join blocks until the title's main thread has ended.
  if (launch_thread_.joinable()) {
    launch_thread_.join();
  }
  ReleaseWindow();
  // The registered stop holds a plain pointer to the kernel state, which would dangle once the
  // runtime is gone.
  SetTitleStopForExit({});
  // The title's threads have all ended with the runtime.
  runtime_.reset();
  CallRunEndTasks();
}

// The pointer belongs to the runtime's kernel state and is valid only as long as the runtime.
system::AchievementManager* KilnApp::achievement_manager() const {
  if (!runtime_ || !runtime_->kernel_state()) {
    return nullptr;
  }
  return &runtime_->kernel_state()->achievement_manager();
}

}  // namespace kiln
