// The real program's start-up: flags, help, configuration precedence and log placement.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kiln/base/filesystem.h"
#include "kiln/cvar/cvar.h"
#include "tests/host/program_runner.h"

namespace starvane {
namespace {

using testing::GameData;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::ProgramSandbox;

TEST(Startup, HelpListsTheFlags) {
  ProgramSandbox sandbox;
  // No game data root is given, yet the exit code is 0: help has to be answered before the
  // start-up looks for one.
  auto result = sandbox.Run({"--help"});
  EXPECT_EQ(result.exit_code, 0);
  // Neighbouring literals join into one string, so the long descriptions are looked for unbroken.
  // Help text wrapped at some column would fail here although its words were unchanged.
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
  // One case for each way a flag can be wrong: an unknown name, a value outside the accepted
  // names, a missing value, and a bad value from the environment. The last is reported under the
  // variable's name, since that is what the user would have to change.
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
  // The bad value stands on the second line, below the table header, and the message has to give
  // that place as starvane.toml:2. Written after the loop, so the cases above run without a
  // configuration file.
  sandbox.WriteFile("starvane.toml", "[Logging]\nlog_level = 'chatty'\n");
  auto result = sandbox.Run({"--log_file=run.log"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_THAT(result.err, HasSubstr("starvane.toml:2: bad value 'chatty' for flag --log_level"));
}

// The debug-level start-up lines show which log level won.
TEST(Startup, CommandLineWinsOverConfigWhichWinsOverEnvironment) {
  // debug_lines says whether the winning level lets debug messages through. In the second case the
  // environment's error level would hide them, so seeing them proves that the file won; in the
  // third the file's debug would show them, so their absence proves that the command line did.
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
  // A fresh sandbox for each case, so neither a configuration file nor a log is left over from the
  // one before.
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
    // This error appears at each of the winning levels. It proves that the log was written, so a
    // missing debug line below cannot be due to an empty file.
    EXPECT_THAT(log, HasSubstr("--game_data_root was not provided.")) << c.what;
    if (c.debug_lines) {
      EXPECT_THAT(log, HasSubstr("starvane starting")) << c.what;
    } else {
      EXPECT_THAT(log, Not(HasSubstr("starvane starting"))) << c.what;
    }
    // The loading message is itself a debug line, so it needs both a file and a level that shows
    // it. For the command line over config case, that is true && false: a file is loaded, but info
    // hides the message, and finding it would fail.
    EXPECT_EQ(c.config != nullptr && c.debug_lines,
              log.find("Loaded config: ") != std::string::npos)
        << c.what;
  }
}

// Every flag the runtime reads works from each of the three places, the data roots too.
TEST(Startup, EveryRuntimeFlagWorksFromEachPlace) {
  ProgramSandbox sandbox;
  const std::filesystem::path root = sandbox.folder();
  sandbox.WriteFile("pads.script", "0 0 -\n");
  const std::string game_data = (kiln::filesystem::GetExecutableFolder() / "gamedata").string();
  // in_storage_table marks the three data roots, which the configuration file keeps under
  // [Storage]; the other flags are top-level keys. The values are text even for numbers and
  // booleans, so one table can feed all three places.
  struct Flag {
    const char* name;
    std::string value;
    bool in_storage_table;
  } flags[] = {
      {"game_data_root", game_data, true},
      {"user_data_root", (root / "user").string(), true},
      {"cache_root", (root / "cache_here").string(), true},
      {"log_level", "debug", false},
      {"kiln_unpaced", "true", false},
      {"kiln_exit_after_frames", "3", false},
      {"kiln_input_script", "pads.script", false},
      {"kiln_audio_capture", "capture.wav", false},
      {"gpu_plugin", "gl", false},
      {"kiln_screenshot", "2:shot.png", false},
  };
  for (const char* place : {"command line", "configuration file", "environment"}) {
    SCOPED_TRACE(place);
    std::vector<std::string> args = {"--log_file=run.log"};
    std::map<std::string, std::string> env = {{"SDL_VIDEODRIVER", "offscreen"},
                                              {"SDL_AUDIODRIVER", "dummy"},
                                              {"MESA_GL_VERSION_OVERRIDE", "3.3"}};
    std::string top_level;
    // Kept apart from the top-level keys because in TOML a key after a table header belongs to
    // that table. Joining them as top_level + storage keeps log_level and the others out of
    // [Storage].
    std::string storage = "[Storage]\n";
    for (const Flag& flag : flags) {
      const std::string place_name = place;
      if (place_name == "command line") {
        args.push_back(std::string("--") + flag.name + "=" + flag.value);
      } else if (place_name == "environment") {
        // The variable's name is derived from the flag's: log_level, for example, is read from
        // KILN_LOG_LEVEL.
        env[kiln::cvar::EnvironmentName(flag.name)] = flag.value;
      } else {
        (flag.in_storage_table ? storage : top_level) +=
            std::string(flag.name) + " = '" + flag.value + "'\n";
      }
    }
    // The places share one sandbox. Without this the environment round would still find the file
    // of the round before it, and would pass even if no variable were read.
    std::filesystem::remove(root / "starvane.toml");
    if (std::string(place) == "configuration file") {
      sandbox.WriteFile("starvane.toml", top_level + storage);
    }
    // Removed before the run, so finding them afterwards proves that this round wrote them.
    std::filesystem::remove(root / "capture.wav");
    std::filesystem::remove(root / "shot.png");
    auto result = sandbox.Run(args, env);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    const std::string log = sandbox.ReadFile("run.log");
    EXPECT_THAT(log, HasSubstr("starvane starting"));
    EXPECT_THAT(log, HasSubstr("  Game directory: " + game_data));
    EXPECT_THAT(log, HasSubstr("  User data:      " + (root / "user").string()));
    EXPECT_THAT(log, HasSubstr("  Cache root:     " + (root / "cache_here").string()));
    EXPECT_THAT(log, HasSubstr("Audio follows game time"));
    EXPECT_THAT(log, HasSubstr("Pads follow the input script pads.script"));
    // Log lines count frames from 0, so a run of three frames ends with frame 2. Together the two
    // checks show that kiln_exit_after_frames arrived with its exact value.
    EXPECT_THAT(log, HasSubstr("Frame 2 state"));
    EXPECT_THAT(log, Not(HasSubstr("Frame 3 state")));
    EXPECT_TRUE(std::filesystem::exists(root / "capture.wav"));
    EXPECT_THAT(log, HasSubstr("GPU plugin 'gl' loaded"));
    EXPECT_TRUE(std::filesystem::exists(root / "shot.png"));
  }
}

TEST(Startup, LogCategoryLevelsAreLevelNamesInAnyCase) {
  ProgramSandbox sandbox;
  sandbox.WriteFile("starvane.toml", "[log_categories]\ncpu = 'DEBUG'\ncore = 'Debug'\n");
  auto accepted = sandbox.Run({"--log_file=run.log"});
  EXPECT_EQ(accepted.exit_code, 1);  // no game data root
  // A debug line, hidden at the default level, so its presence shows that a category level was not
  // just accepted but applied.
  EXPECT_THAT(sandbox.ReadFile("run.log"), HasSubstr("starvane starting"));
  // One value is text that names no level, the other a bare TOML integer. Both have to be refused
  // with the file and line, so a number is not taken for a level.
  for (const char* level : {"'loud'", "3"}) {
    sandbox.WriteFile("starvane.toml", std::string("[log_categories]\ncpu = ") + level + "\n");
    auto refused = sandbox.Run({"--log_file=run.log"});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_THAT(refused.err, HasSubstr("starvane.toml:2: log category 'cpu' needs a level name"))
        << level;
  }
}

// A second instance beside a running one keeps its hands off the first one's log.
TEST(Startup, ASecondInstanceWritesItsOwnLog) {
  ProgramSandbox sandbox;
  sandbox.WriteFile("logs/starvane.log", "the first instance's log\n");
  const std::filesystem::path first_log = sandbox.folder() / "logs" / "starvane.log";
  // The lock belongs to this open file, so the program, opening the log for itself, meets it as it
  // would another instance's. The descriptor has to stay open until Run returns, because closing
  // it gives up the lock.
  const int fd = ::open(first_log.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);  // what the running instance holds
  auto result = sandbox.Run({});
  ::close(fd);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(sandbox.ReadFile("logs/starvane.log"), "the first instance's log\n");
  std::string own_log;
  // Looks for the file that the second instance made under a name of its own, such as
  // starvane.4242.log. If it made none, own_log stays empty and the assertion below stops the test
  // before anything is read.
  for (const auto& entry : std::filesystem::directory_iterator(sandbox.folder() / "logs")) {
    if (entry.path() != first_log) {
      own_log = entry.path().string();
    }
  }
  ASSERT_THAT(own_log, ::testing::MatchesRegex(".*/logs/starvane\\.[0-9]+\\.log"));
  // ReadFile takes paths relative to the sandbox folder, so the absolute path is turned back into
  // one.
  const std::string text = sandbox.ReadFile(std::filesystem::relative(own_log, sandbox.folder()));
  const std::string first_line = text.substr(0, text.find('\n'));
  // The explanation has to be the first line, so that whoever opens the extra log learns at once
  // why it exists and where the other one is.
  EXPECT_THAT(first_line, HasSubstr("Logging to " + own_log + ": another instance is writing " +
                                    first_log.string()));
  EXPECT_THAT(text, HasSubstr("--game_data_root was not provided."));
}

// Asked for a window where no display can be opened, the user hears why none appears, and
// only that: no library complains about a display connection that cannot exist.
TEST(Startup, NoDisplayForAWindowIsSaid) {
  ProgramSandbox sandbox;
  // SDL_VIDEODRIVER goes too, since a driver named there would decide the matter before the
  // display variables counted. For the same reason the run is not given kHeadless.
  for (const char* variable :
       {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"}) {
    sandbox.Unset(variable);
  }
  auto result = sandbox.Run({"--gpu_plugin=gl", "--log_file=run.log"});
  EXPECT_EQ(result.exit_code, 1);  // no game data root
  const std::string warning =
      "[gpu] [warning] No window will be shown: neither DISPLAY nor WAYLAND_DISPLAY is set; "
      "frames are drawn offscreen";
  // The warning has to reach both places: the log file, and the terminal where a user waiting for
  // a window would look.
  EXPECT_THAT(sandbox.ReadFile("run.log"), HasSubstr(warning));
  EXPECT_THAT(result.err, HasSubstr(warning));
  EXPECT_THAT(result.err, Not(HasSubstr("XDG_RUNTIME_DIR"))) << result.err;
}

TEST(Startup, LogGoesBesideTheProgramUnlessLogFileSaysOtherwise) {
  ProgramSandbox sandbox;
  // With no --log_file the log goes to logs/starvane.log, a folder the sandbox does not create, so
  // the program has to make it.
  auto result = sandbox.Run({});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_THAT(result.err, HasSubstr("--game_data_root was not provided."));
  EXPECT_THAT(sandbox.ReadFile("logs/starvane.log"),
              HasSubstr("[core] [error] --game_data_root was not provided."));
}

// A thread the start cannot start (too little memory for its stack, the limit on threads
// reached) ends the start with exit code 1, naming the step, on whichever thread the step
// runs; the program ended in an abort.
TEST(Startup, AThreadTheStartCannotStartEndsItNamingTheStep) {
  // The first thread to be started differs between the cases. Where SIGHUP has its default action,
  // the watch for it comes first and fails; where it is ignored, the failure comes at the title's
  // main thread. Each case therefore reaches a different step.
  const struct Case {
    const char* name;
    bool hang_ups_ignored;
    const char* step;
  } cases[] = {
      {"the terminal's hang-up watched", false, "Watching for the terminal's hang-up"},
      {"hang-ups ignored, as nohup starts it", true, "Starting the title's main thread"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramSandbox sandbox;
    sandbox.RefuseThreads();
    if (c.hang_ups_ignored) {
      sandbox.IgnoreHangUps();
    }
    // The game data is real here, unlike in most tests above, so exit code 1 cannot come from a
    // missing data root. If threads could be started, this run would end after one frame.
    const auto result =
        sandbox.Run({"--game_data_root=" + GameData(), "--log_file=run.log",
                     "--gpu_plugin=", "--kiln_unpaced", "--kiln_exit_after_frames=1"},
                    testing::kHeadless);
    EXPECT_EQ(result.exit_code, 1) << result.err;
    EXPECT_THAT(result.err, HasSubstr(std::string("[core] [error] ") + c.step +
                                      " could not start a thread with a stack of"));
    // The system's text for EAGAIN, which thread creation gives when a limit is reached.
    EXPECT_THAT(result.err, HasSubstr("(Resource temporarily unavailable)"));
    // The C++ runtime prints this for an exception nobody caught. Such an abort would also show as
    // exit code -1, because Reap answers that for a program ended by a signal.
    EXPECT_THAT(result.err, Not(HasSubstr("terminate called")));
  }
}

}  // namespace
}  // namespace starvane
