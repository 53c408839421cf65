// The real program's start-up with and without a GPU plugin.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/kiln_ui/gl_harness.h"
#include "tests/support/shell_run.h"

namespace kiln {
namespace {

struct ProgramRun {
  int exit_code = -1;
  std::string output;  // standard output and error
  std::string log;
};

ProgramRun RunProgram(const std::string& arguments) {
  testing::TemporaryFolder folder;
  const std::filesystem::path log = folder.path() / "run.log";
  const std::string command =
      std::string(STARVANE_PROGRAM) + " --log_file=" + log.string() + " " + arguments + " 2>&1";
  const starvane::testing::ShellRun shell = starvane::testing::RunShell(command);
  ProgramRun run{shell.exit_code, shell.output, {}};
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  run.log = text.str();
  return run;
}

TEST(ProgramTest, AnUnknownGpuPluginEndsStartUp) {
  ProgramRun run = RunProgram("--gpu_plugin=unknown");
  EXPECT_EQ(run.exit_code, 1) << run.output;
  const std::string text = "Failed to load GPU plugin 'unknown'. See log for details.";
  EXPECT_NE(run.log.find(text), std::string::npos) << run.log;
  // Without a display the log line on standard error is the only copy.
  const size_t first = run.output.find(text);
  EXPECT_NE(first, std::string::npos) << run.output;
  EXPECT_EQ(run.output.find(text, first + 1), std::string::npos) << run.output;
}

TEST(ProgramTest, PresentationIsSetUpWithAndWithoutAGraphicsSystem) {
  struct Case {
    const char* flag;
    bool loads_plugin;
  };
  for (const Case& c : {Case{"--gpu_plugin=", false}, Case{"--gpu_plugin=gl", true}}) {
    SCOPED_TRACE(c.flag);
    ProgramRun run = RunProgram(c.flag);
    EXPECT_EQ(run.log.find("GPU plugin 'gl' loaded") != std::string::npos, c.loads_plugin)
        << run.log;
    // Start-up passed presentation and stopped at the next step, the missing game data.
    EXPECT_NE(run.log.find("--game_data_root was not provided."), std::string::npos) << run.log;
    EXPECT_EQ(run.exit_code, 1) << run.output;
  }
}

}  // namespace
}  // namespace kiln
