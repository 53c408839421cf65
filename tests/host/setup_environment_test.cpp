// The data roots and logging that the application's first start-up step sets up.
#include <gtest/gtest.h>

#include "host/log_capture_sink.h"
#include "host/starvane_app.h"
#include "kiln/base/filesystem.h"
#include "kiln/cvar/runtime_flags.h"
#include "kiln/logging/logging.h"
#include "kiln/ui/sdl_windowed_app_context.h"

namespace kiln {
namespace {

TEST(SetupEnvironment, DefaultRootsAndVerboseLogging) {
  auto log =
      std::filesystem::temp_directory_path() / ("setup_env_" + std::to_string(::getpid()) + ".log");
  // Flags are set before SetupEnvironment because it acts on them, and as command-line values, the
  // source that wins over the configuration file and the environment.
  cvar::SetFlagText("log_file", log.string(), cvar::ValueSource::kCommandLine);
  cvar::SetFlagText("log_level", "info", cvar::ValueSource::kCommandLine);
  cvar::SetFlagText("log_verbose", "true", cvar::ValueSource::kCommandLine);

  ui::SDLWindowedAppContext context;
  StarvaneApp app(context);
  ASSERT_TRUE(app.SetupEnvironment());

  const PathConfig& paths = app.path_config();
  // No root flag was set above, so these are the defaults: the game data, update and metadata
  // roots stay empty, while the cache lies inside the user data root.
  EXPECT_TRUE(paths.game_data_root.empty());
  EXPECT_EQ(paths.user_data_root, filesystem::GetUserFolder() / "starvane");
  EXPECT_EQ(paths.cache_root, filesystem::GetUserFolder() / "starvane" / "cache");
  EXPECT_TRUE(paths.update_data_root.empty());
  EXPECT_TRUE(paths.metadata_root.empty());
  EXPECT_EQ(paths.config_file, filesystem::GetExecutableFolder() / "starvane.toml");

  // log_verbose raised info to trace, and the capture sink receives the messages.
  spdlog::logger* core = GetLoggerRaw(RegisterLogCategory("core"));
  ASSERT_NE(core, nullptr);
  EXPECT_EQ(core->level(), spdlog::level::trace);
  ASSERT_NE(app.log_capture_sink(), nullptr);
  auto entries = app.log_capture_sink()->Snapshot();
  ASSERT_FALSE(entries.empty());
  // Checks the newest entry, so the metadata root line has to be the last thing SetupEnvironment
  // logs; a message added after it would fail here.
  EXPECT_NE(entries.back().message.find("Metadata root:"), std::string::npos);
  std::filesystem::remove(log);
}

}  // namespace
}  // namespace kiln
