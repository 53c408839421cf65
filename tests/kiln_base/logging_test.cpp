// Categories, levels and sinks of the runtime's logging.
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "kiln/cvar/runtime_flags.h"
#include "kiln/logging/logging.h"

namespace kiln {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A ring buffer joins the log's sinks for the length of one test and keeps up to 64 messages,
// which the tests compare as text.
class Logging : public ::testing::Test {
 protected:
  void SetUp() override {
    sink_ = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
    // The pattern is logger name, level and message, so a trace message "trace 1" from t_chatty
    // reads "t_chatty trace trace 1".
    sink_->set_pattern("%n %l %v");
    AddSink(sink_);
  }
  // The sinks outlast a test, so without this the buffer would go on receiving the messages of
  // later ones.
  void TearDown() override { RemoveSink(sink_); }
  std::vector<std::string> Lines() {
    std::vector<std::string> lines = sink_->last_formatted();
    for (std::string& line : lines) {
      // Formatted lines end with a line break. For a line of nothing else the search gives npos,
      // and adding 1 wraps to 0, so the whole line is erased.
      line.erase(line.find_last_not_of("\r\n") + 1);
    }
    return lines;
  }

  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

// Levels are set by name before the categories are registered and apply once they are. The default
// is info, so t_plain drops its debug message; t_quiet drops its warning, and t_chatty lets even
// trace through.
TEST_F(Logging, CategoriesAndLevels) {
  InitLogging(BuildLogConfig(nullptr, "info", {{"t_chatty", "trace"}, {"t_quiet", "error"}}));
  uint32_t chatty = RegisterLogCategory("t_chatty");
  uint32_t quiet = RegisterLogCategory("t_quiet");
  uint32_t plain = RegisterLogCategory("t_plain");
  // Registering a name again gives the same id, so separate places can share a category.
  EXPECT_EQ(RegisterLogCategory("t_plain"), plain);
  EXPECT_EQ(GetLoggerRaw(0xFFFFFFFF), nullptr);

  KILN_LOG_TRACE(chatty, "trace {}", 1);
  KILN_LOG_WARN(quiet, "warn {}", 2);
  KILN_LOG_ERROR(quiet, "error {}", 3);
  KILN_LOG_DEBUG(plain, "debug {}", 4);
  KILN_LOG_INFO(plain, "info {}", 5);
  EXPECT_THAT(Lines(), ElementsAre("t_chatty trace trace 1", "t_quiet error error 3",
                                   "t_plain info info 5"));
}

TEST_F(Logging, VerboseRaisesInfoToTraceAtRunTime) {
  InitLogging(BuildLogConfig(nullptr, "info", {}));
  // This ties the log flags to the loggers; the flag changes below rely on it to take effect while
  // running.
  RegisterLogLevelCallback();
  uint32_t category = RegisterLogCategory("t_verbose");
  KILN_LOG_TRACE(category, "hidden");
  cvar::SetFlagText("log_verbose", "true", cvar::ValueSource::kRuntime);
  KILN_LOG_TRACE(category, "shown");
  cvar::SetFlagText("log_level", "debug", cvar::ValueSource::kRuntime);
  KILN_LOG_TRACE(category, "hidden again");  // verbose only raises info
  // Flags belong to the process and not to the test, so both are put back for the tests that
  // follow.
  cvar::SetFlagText("log_verbose", "false", cvar::ValueSource::kRuntime);
  cvar::SetFlagText("log_level", "info", cvar::ValueSource::kRuntime);
  EXPECT_THAT(Lines(), ElementsAre("t_verbose trace shown"));
  EXPECT_FALSE(cvar::SetFlagText("log_level", "loud", cvar::ValueSource::kRuntime));
}

TEST(LoggingConfig, CategoryLevelsComeFromTheConfigFile) {
  auto path = std::filesystem::temp_directory_path() /
              ("kiln_log_levels_" + std::to_string(::getpid()) + ".toml");
  std::ofstream(path) << "gpu_plugin = 'gl'\n[log_categories]\ncpu = 'debug'\ncore = 'warn'\n";
  std::string error;
  // A failed parse becomes an empty map, which fails the comparison below and prints the error,
  // where reading the empty optional directly would not be valid.
  auto levels =
      ParseCategoryLevelsFromConfig(path, &error).value_or(std::map<std::string, std::string>{});
  EXPECT_EQ(levels, (std::map<std::string, std::string>{{"core", "warn"}, {"cpu", "debug"}}))
      << error;
  // A file that does not exist is no error: the result is an empty map and not an empty optional.
  EXPECT_EQ(ParseCategoryLevelsFromConfig("/nonexistent/file.toml", &error),
            (std::map<std::string, std::string>{}));

  // Level names in any case are levels; anything else stops, naming file, line and category.
  struct Case {
    const char* level;
    bool accepted;
  } cases[] = {{"'DEBUG'", true}, {"'Warning'", true}, {"'loud'", false}, {"3", false}};
  for (const Case& c : cases) {
    std::ofstream(path) << "[log_categories]\n\ncpu = " << c.level << "\n";
    error.clear();
    auto parsed = ParseCategoryLevelsFromConfig(path, &error);
    EXPECT_EQ(parsed.has_value(), c.accepted) << c.level;
    if (!c.accepted) {
      EXPECT_EQ(error, path.string() +
                           ":3: log category 'cpu' needs a level name (trace, debug, info, "
                           "warn, error, critical or off)");
    }
  }
  std::filesystem::remove(path);
  spdlog::level::level_enum level;
  EXPECT_TRUE(ParseLogLevel("ERROR", &level));
  EXPECT_EQ(level, spdlog::level::err);
  // Verbose turns info into trace, and the name is matched in any case.
  EXPECT_EQ(EffectiveLogLevel("INFO", true), "trace");

  LogConfig config = BuildLogConfig("/tmp/x.log", "debug", levels);
  EXPECT_EQ(config.file, "/tmp/x.log");
  EXPECT_EQ(config.level, "debug");
  EXPECT_TRUE(config.app_name.empty());
  // A null file name means no log file and becomes an empty path, so callers need not check for it
  // first.
  EXPECT_TRUE(BuildLogConfig(nullptr, "info", {}).file.empty());
}

}  // namespace
}  // namespace kiln
