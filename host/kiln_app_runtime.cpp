// ConstructRuntime, LaunchModule and shut-down.
#include <unistd.h>

#include <system_error>

#include "host/entry_path.h"
#include "host/host_log.h"
#include "host/kiln_app.h"
#include "kiln/base/message_box.h"
#include "kiln/ui/windowed_app_context.h"

namespace kiln {
namespace {

constexpr const char* kEntryImage = "game:\\default.xex";

// Logs the failure and shows it in a message box.
void ReportStartupFailure(const char* function, const std::string& text) {
  HOST_LOG_ERROR(function, "{}", text);
  ShowSimpleMessageBox(SimpleMessageBoxType::kError, text);
}

}  // namespace

bool KilnApp::ConstructRuntime(const PathConfig& paths) {
  if (paths.game_data_root.empty()) {
    ReportStartupFailure("ConstructRuntime", "--game_data_root was not provided.");
    return false;
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(paths.game_data_root, ec)) {
    ReportStartupFailure("ConstructRuntime", fmt::format("--game_data_root does not exist: {}",
                                                         paths.game_data_root.string()));
    return false;
  }
  game_data_root_ = paths.game_data_root;
  user_data_root_ = paths.user_data_root;
  update_data_root_ = paths.update_data_root;
  cache_root_ = paths.cache_root;
  metadata_root_ = paths.metadata_root;

  std::string entry = kEntryImage;
  AdjustEntryPath(entry);
  std::filesystem::path wanted = EntryImagePath(game_data_root_, entry);
  std::optional<std::filesystem::path> found = FindEntryImage(wanted);
  if (!found) {
    ReportStartupFailure("ConstructRuntime",
                         fmt::format("Entrypoint XEX not found: {}", wanted.string()));
    return false;
  }
  OnImageLoaded();
  OnRuntimeConstructed();
  return true;
}

void KilnApp::LaunchModule() {
  app_context().CallInUIThreadDeferred([this] {
    OnBeforeLaunch();
    HOST_LOG_ERROR("operator()", "Failed to launch module");
    app_context().QuitFromUIThread();
  });
}

KilnApp::ResumeCallback KilnApp::MakeResumeCallback() {
  return [this](const PathConfig& paths) {
    PathConfig copy = paths;
    if (shutting_down_) {
      return;
    }
    if (ConstructRuntime(copy)) {
      LaunchModule();
    } else {
      app_context().QuitFromUIThread();
    }
  };
}

void KilnApp::OnClosing() {
  HOST_LOG_INFO("OnClosing", "Window closing, shutting down...");
  shutting_down_ = true;
  HOST_LOG_INFO("OnClosing", "Title terminated; hard-exiting process.");
  FlushLogging();
  _exit(0);
}

void KilnApp::DestroyApp() {
  OnBeforeDestroy();
  ReleaseOverlays();
  ReleaseWindow();
}

system::AchievementManager* KilnApp::achievement_manager() const {
  return nullptr;  // no runtime is constructed yet, so there is no kernel state
}

}  // namespace kiln
