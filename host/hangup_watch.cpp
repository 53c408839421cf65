#include "host/hangup_watch.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "host/host_log.h"
#include "kiln/base/thread_name.h"
#include "kiln/run_end/run_exit.h"

namespace kiln {
namespace {

// The handler's only work: one byte into the pipe the watch thread reads. Its write end
// never blocks: the watch reads one byte only, and a signal handler that waited on a full
// pipe would stop whichever thread took the signal, the audio mixer's included.
int wake_pipe[2] = {-1, -1};

void OnHangup(int) {
  const int saved_errno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(wake_pipe[1], &byte, 1);
  errno = saved_errno;
}

void WatchForHangup() {
  SetCurrentThreadName("hangup watch");
  char byte = 0;
  for (ssize_t got; (got = read(wake_pipe[0], &byte, 1)) != 1;) {
    if (got == 0 || errno != EINTR) {
      return;
    }
  }
  ExitRun(0, [] { HOST_LOG_INFO("OnHangup", "SIGHUP: the terminal hung up, shutting down..."); });
}

// `fd`, moved above the standard streams where it took the place of one that was closed
// (with no null device to open there at start-up): a write to that stream would wake the
// watch. -1 where it cannot be moved.
int AboveTheStandardStreams(int fd) {
  if (fd > STDERR_FILENO) {
    return fd;
  }
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  close(fd);
  return moved;
}

}  // namespace

void EndRunOnHangup() {
  struct sigaction current {};
  if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
      pipe2(wake_pipe, O_CLOEXEC) != 0 ||
      (wake_pipe[0] = AboveTheStandardStreams(wake_pipe[0])) < 0 ||
      (wake_pipe[1] = AboveTheStandardStreams(wake_pipe[1])) < 0 ||
      fcntl(wake_pipe[1], F_SETFL, fcntl(wake_pipe[1], F_GETFL) | O_NONBLOCK) != 0) {
    return;
  }
  std::thread(WatchForHangup).detach();
  struct sigaction action {};
  action.sa_handler = OnHangup;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGHUP, &action, nullptr);
}

}  // namespace kiln
