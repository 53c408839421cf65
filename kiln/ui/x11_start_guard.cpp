#include "kiln/ui/x11_start_guard.h"

#include <poll.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>
#include <string_view>

#include <SDL.h>

#include "kiln/logging/logging.h"
#include "kiln/ui/x11_errors.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xlib.h>

namespace kiln::ui {
namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS};

// One watch at a time, process-wide: its owner alone writes what the crash handler reads.
struct Watch {
  std::atomic<pid_t> thread{0};  // the watching thread; 0 when none watches
  int connection = -1;
  sigjmp_buf back;
  struct sigaction actions_before[std::size(kCrashSignals)];
};
Watch watch;
std::mutex watch_owner;

// Whether the server closed the watch's own connection to the display, as it does when it
// ends. Only calls that are safe in a signal handler.
bool ConnectionClosed(int fd) {
  pollfd ready = {fd, POLLIN, 0};
  if (poll(&ready, 1, 0) != 1) {
    return false;
  }
  if ((ready.revents & (POLLHUP | POLLERR)) != 0) {
    return true;
  }
  char byte = 0;
  const ssize_t got = recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

void OnCrash(int signal, siginfo_t* info, void*) {
  const int saved_errno = errno;
  if (gettid() == watch.thread.load() && ConnectionClosed(watch.connection)) {
    siglongjmp(watch.back, 1);
  }
  // Not a lost display: the crash goes on under the action from before the watch, which
  // the faulting instruction meets again once this returns.
  for (size_t i = 0; i < std::size(kCrashSignals); ++i) {
    if (kCrashSignals[i] == signal) {
      sigaction(signal, &watch.actions_before[i], nullptr);
    }
  }
  errno = saved_errno;
  if (info->si_code <= 0) {
    raise(signal);  // sent, not a fault: it would not come again by itself
  }
}

void SetCrashActions() {
  struct sigaction action {};
  action.sa_sigaction = OnCrash;
  // On the thread's alternate stack (the sanitizers give each thread one), so a stack
  // overflow inside the watched call still reaches the action from before the watch, the
  // sanitizer's, which reports it.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < std::size(kCrashSignals); ++i) {
    sigaction(kCrashSignals[i], &action, &watch.actions_before[i]);
  }
}

void RestoreCrashActions() {
  for (size_t i = 0; i < std::size(kCrashSignals); ++i) {
    sigaction(kCrashSignals[i], &watch.actions_before[i], nullptr);
  }
}

}  // namespace

void CallWatchingTheDisplay(const std::function<void()>& call) {
  const char* driver = SDL_GetCurrentVideoDriver();
  // A call nested in a watched call on this thread is watched by the outer one.
  const bool nested = watch.thread.load() == gettid();
  if (nested || driver == nullptr || std::string_view(driver) != "x11") {
    call();
    return;
  }
  // Another thread's watch ends first.
  std::lock_guard owner(watch_owner);
  // A connection of the watch's own, on the display SDL opened: SDL's is out of reach.
  const std::string display_name = XDisplayName(nullptr);
  Display* connection = XOpenDisplay(nullptr);
  if (connection == nullptr) {
    // SDL's video system started on this display a moment ago, and it takes no connection.
    EndRunOnLostDisplay(display_name);
  }
  watch.connection = ConnectionNumber(connection);
  SetCrashActions();
  watch.thread.store(gettid());
  const bool lost = sigsetjmp(watch.back, 1) != 0;
  if (!lost) {
    call();
  }
  watch.thread.store(0);
  RestoreCrashActions();
  if (lost) {
    KILN_LOG_DEBUG(KILN_LOG_CATEGORY("ui"), "The GL driver crashed as the X display {} went",
                   display_name);
    // Closing the watch's connection would speak to a server that is gone.
    EndRunOnLostDisplay(display_name);
  }
  XCloseDisplay(connection);
}

}  // namespace kiln::ui
