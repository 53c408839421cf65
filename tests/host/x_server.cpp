/*
 * Starts Xvfb in a forked child and learns its display number through a pipe, which also tells
 * when the server is ready. The constructor leaves the object running, hung or neither, and the
 * fixture's SetUp turns that into a test that runs, fails or is skipped.
 */
#include "tests/host/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "tests/host/program_runner.h"
#include "tests/support/hang_guard.h"

namespace starvane::testing {
namespace {

bool OnPath(const std::string& tool) {
  return std::system(("command -v " + tool + " > /dev/null 2>&1").c_str()) == 0;
}

}  // namespace

XServer::XServer() {
  int ready[2];
  if (pipe(ready) != 0) {
    return;
  }
  // Taken before the fork, as getpid in the child gives the child's own id.
  const pid_t test_program = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    EndWithTheTestProgram(test_program);
    close(ready[0]);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    const std::string fd = std::to_string(ready[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten",
           "tcp", static_cast<char*>(nullptr));
    // Reached when Xvfb cannot be executed: the pipe closes with no number written, and the parent
    // reaps the child.
    _exit(127);
  }
  // While the parent held this end too, a dead server would not show as end of file.
  close(ready[1]);
  // The server writes its display number once it takes connections; one that writes
  // nothing within the hang guard has hung.
  const auto deadline = std::chrono::steady_clock::now() + HangGuard();
  std::string number;
  char c = 0;
  while (pid > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd readable = {ready[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) != 1) {
      hung_ = true;
      break;
    }
    // "99" and a newline make the name ":99".
    if (read(ready[0], &c, 1) != 1 || c == '\n') {
      break;
    }
    number += c;
  }
  close(ready[0]);
  if (pid > 0 && !hung_ && !number.empty()) {
    pid_ = pid;
    name_ = ":" + number;
  } else if (pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

XServer::~XServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

void XServer::Kill() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    // Keeps the destructor from signalling an id already reaped, which the system may reuse.
    pid_ = -1;
  }
}

void XServerTest::SetUp() {
  for (const std::string& tool : tools_) {
    if (!OnPath(tool)) {
      GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
    }
  }
  // Comes before the running check, since a hung server is not running either and would only be
  // skipped.
  if (server_.hung()) {
    FAIL() << "Xvfb never said which display it took";
  }
  if (!server_.running()) {
    GTEST_SKIP() << "no X server could be started on a free display";
  }
}

}  // namespace starvane::testing
