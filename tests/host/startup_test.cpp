// The real program's start-up: flags, help, configuration precedence and log placement.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/host/program_runner.h"

namespace starvane {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::ProgramSandbox;

TEST(Startup, HelpListsTheFlags) {
  ProgramSandbox sandbox;
  auto result = sandbox.Run({"--help"});
  EXPECT_EQ(result.exit_code, 0);
  for (const char* text : {
           "--window_title",
           "--window_title_build_stamp",
           "--gpu_plugin",
           "--game_data_root",
           "--log_level",
           "--kiln_exit_after_frames",
           "Text for the window title bar. Empty (the default) uses the title's own name. A "
           "bundle that ships to someone else wants the game's real name here, not the project "
           "slug.",
           "Append the SDK build stamp to the window title. Useful while bringing a title up and "
           "telling two builds apart; noise in anything handed to a player, so off by default.",
           "GPU emulation plugin to load at startup (e.g. 'gl'); empty disables GPU emulation",
           "A flag given on the command line wins over the configuration file beside the",
       }) {
    EXPECT_THAT(result.out, HasSubstr(text));
  }
}

TEST(Startup, BadFlagsFailNamingTheFlag) {
  ProgramSandbox sandbox;
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    const char* message;
  } cases[] = {
      {{"--no_such_flag=1"}, {}, "unknown flag --no_such_flag"},
      {{"--log_level=loud"}, {}, "bad value 'loud' for flag --log_level"},
      {{"--kilncrt_heap_size_mb"}, {}, "flag --kilncrt_heap_size_mb needs a value"},
      {{}, {{"KILN_KILNCRT_HEAP_SIZE_MB", "many"}}, "KILN_KILNCRT_HEAP_SIZE_MB"},
  };
  for (const Case& c : cases) {
    auto result = sandbox.Run(c.args, c.env);
    EXPECT_EQ(result.exit_code, 1) << c.message;
    EXPECT_THAT(result.err, HasSubstr(c.message));
  }
  sandbox.WriteFile("starvane.toml", "[Logging]\nlog_level = 'chatty'\n");
  auto result = sandbox.Run({"--log_file=run.log"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_THAT(result.err, HasSubstr("starvane.toml:2: bad value 'chatty' for flag --log_level"));
}

// The debug-level start-up lines show which log level won.
TEST(Startup, CommandLineWinsOverConfigWhichWinsOverEnvironment) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    const char* config;
    bool debug_lines;
  } cases[] = {
      {"environment alone", {}, {{"KILN_LOG_LEVEL", "debug"}}, nullptr, true},
      {"config over environment", {}, {{"KILN_LOG_LEVEL", "error"}}, "log_level = 'debug'", true},
      {"command line over config", {"--log_level=info"}, {}, "log_level = 'debug'", false},
      {"verbose raises info to trace", {"--log_level", "info", "--log_verbose"}, {}, nullptr, true},
      {"plain info", {}, {}, nullptr, false},
  };
  for (const Case& c : cases) {
    ProgramSandbox sandbox;
    if (c.config) {
      sandbox.WriteFile("starvane.toml", c.config);
    }
    std::vector<std::string> args = c.args;
    args.push_back("--log_file=run.log");
    auto result = sandbox.Run(args, c.env);
    EXPECT_EQ(result.exit_code, 1) << c.what;  // no game data root
    std::string log = sandbox.ReadFile("run.log");
    EXPECT_THAT(log, HasSubstr("--game_data_root was not provided.")) << c.what;
    if (c.debug_lines) {
      EXPECT_THAT(log, HasSubstr("starvane starting")) << c.what;
    } else {
      EXPECT_THAT(log, Not(HasSubstr("starvane starting"))) << c.what;
    }
    EXPECT_EQ(c.config != nullptr && c.debug_lines,
              log.find("Loaded config: ") != std::string::npos)
        << c.what;
  }
}

TEST(Startup, LogGoesBesideTheProgramUnlessLogFileSaysOtherwise) {
  ProgramSandbox sandbox;
  auto result = sandbox.Run({});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_THAT(result.err, HasSubstr("--game_data_root was not provided."));
  EXPECT_THAT(sandbox.ReadFile("logs/starvane.log"),
              HasSubstr("[core] [error] --game_data_root was not provided."));
}

}  // namespace
}  // namespace starvane
