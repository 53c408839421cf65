// The real program's threads, as the system's tools list them while it runs: each has its
// job's name, and only the process's main thread keeps the program's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "kiln/base/filesystem.h"
#include "tests/host/program_runner.h"
#include "tests/host/x_server.h"

namespace starvane {
namespace {

using testing::ProgramSandbox;

// Every thread the program and the title start, each once; the threads SDL and the GL
// driver start and name are theirs.
const char* const kOwnThreads[] = {"title main",   "title launch",   "grid worker",
                                   "sound thread", "handle close",   "media watcher",
                                   "audio mixer",  "audio dropouts", "hangup watch"};

// Thread id -> name, as /proc lists the threads of `pid` now.
std::map<std::string, std::string> ThreadNames(pid_t pid) {
  std::map<std::string, std::string> names;
  std::error_code ec;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::string name;
    // A thread that ends meanwhile leaves nothing to read.
    if (std::getline(std::ifstream(task.path() / "comm"), name)) {
      names[task.path().filename().string()] = name;
    }
  }
  return names;
}

int CountNamed(const std::map<std::string, std::string>& threads, const std::string& name) {
  int count = 0;
  for (const auto& [id, thread_name] : threads) {
    count += thread_name == name;
  }
  return count;
}

std::string Listing(const std::map<std::string, std::string>& threads) {
  std::string text = "threads of the run:\n";
  for (const auto& [id, name] : threads) {
    text += id + " " + name + "\n";
  }
  return text;
}

// Paced, with SDL's dummy audio driver, so the audio mixer and its dropout reporter run,
// and SDL's video driver and display from `video`. The title starts its threads before its
// first frame; the listing is read once all of them show up past frame 60, or at frame 600
// to report what is missing.
void ExpectEveryThreadNamed(const std::string& gpu_plugin,
                            std::map<std::string, std::string> video = {
                                {"SDL_VIDEODRIVER", "offscreen"}}) {
  ProgramSandbox sandbox;
  video.insert({{"SDL_AUDIODRIVER", "dummy"}, {"MESA_GL_VERSION_OVERRIDE", "3.3"}});
  sandbox.Start(
      {"--game_data_root=" + (kiln::filesystem::GetExecutableFolder() / "gamedata").string(),
       "--gpu_plugin=" + gpu_plugin, "--user_data_root=user", "--log_file=run.log",
       "--log_level=debug"},
      video);
  const std::string pid = std::to_string(sandbox.pid());
  std::map<std::string, std::string> threads;
  const bool read = sandbox.WaitForOutput([&](const std::string& err) {
    threads = ThreadNames(sandbox.pid());
    bool all_started = err.find("Frame 60 state") != std::string::npos;
    for (const char* name : kOwnThreads) {
      all_started = all_started && CountNamed(threads, name) > 0;
    }
    return all_started || err.find("Frame 600 state") != std::string::npos;
  });
  ASSERT_TRUE(read) << "the run ended before its threads were read\n"
                    << sandbox.ReadFile("stderr.txt");
  SCOPED_TRACE(Listing(threads));
  const auto main_thread = threads.find(pid);
  ASSERT_NE(main_thread, threads.end());
  EXPECT_EQ(main_thread->second, "starvane") << "the main thread keeps the program's name";
  EXPECT_EQ(CountNamed(threads, "starvane"), 1) << "no other thread shows as the program";
  for (const char* name : kOwnThreads) {
    EXPECT_EQ(CountNamed(threads, name), 1) << name;
  }
  const auto result = sandbox.Close();
  EXPECT_EQ(result.exit_code, 0) << result.err;
}

TEST(ThreadNamesRun, EveryThreadOfAHeadlessRunHasItsName) {
  ExpectEveryThreadNamed("");
}

// The GL driver starts worker threads as the context is made, some of them unnamed.
TEST(ThreadNamesGlRun, EveryThreadOfARunDrawingWithGlHasItsName) {
  ExpectEveryThreadNamed("gl");
}

// In a window on an X server, SDL's x11 driver starts the GL driver otherwise than the
// offscreen one does.
class ThreadNamesX11Run : public testing::XServerTest {
 protected:
  ThreadNamesX11Run() : XServerTest({"Xvfb"}) {}
};

TEST_F(ThreadNamesX11Run, EveryThreadOfARunDrawingWithGlInAnX11WindowHasItsName) {
  ExpectEveryThreadNamed("gl", {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", server_.name()}});
}

}  // namespace
}  // namespace starvane
