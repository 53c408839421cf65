#include "kiln/base/run_exit.h"

#include <unistd.h>

#include <mutex>

#include "kiln/audio/audio_system.h"
#include "kiln/base/never_destroyed.h"
#include "kiln/base/run_end_tasks.h"
#include "kiln/base/run_outputs.h"
#include "kiln/logging/logging.h"

namespace kiln {
namespace {

struct ExitState {
  std::mutex mutex;
  std::function<void()> stop_title;
  bool begun = false;
};

ExitState& State() {
  static NeverDestroyed<ExitState> state;
  return *state;
}

// The caller came second: the process ends on the first caller's thread. Returning would
// hand control back to whatever called, a library's exit() among them.
[[noreturn]] void WaitForTheEnd() {
  for (;;) {
    pause();
  }
}

}  // namespace

void SetTitleStopForExit(std::function<void()> stop) {
  ExitState& state = State();
  std::unique_lock lock(state.mutex);
  if (state.begun) {
    // The step may be running now, on the title the caller is about to take down.
    lock.unlock();
    WaitForTheEnd();
  }
  state.stop_title = std::move(stop);
}

void ExitRun(int exit_code) {
  ExitState& state = State();
  std::function<void()> stop_title;
  {
    std::unique_lock lock(state.mutex);
    if (state.begun) {
      lock.unlock();
      WaitForTheEnd();
    }
    state.begun = true;
    stop_title = state.stop_title;
  }
  if (stop_title) {
    stop_title();
  }
  audio::LogActiveAudioTotals();
  CallRunEndTasks();
  const int code = ExitCodeAfterOutputs(exit_code);
  FlushLogging();
  _exit(code);
}

}  // namespace kiln
