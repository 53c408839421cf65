#include "kiln/run_end/run_exit.h"

#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "kiln/base/never_destroyed.h"
#include "kiln/base/thread_name.h"
#include "kiln/logging/logging.h"
#include "kiln/run_end/run_end_tasks.h"
#include "kiln/run_end/run_outputs.h"

namespace kiln {
namespace {

enum class End { kNotBegun, kExit, kOrderly };

struct EndState {
  std::mutex mutex;
  std::function<void()> stop_title;
  End begun = End::kNotBegun;
  // The thread that began the end, and the end's code.
  std::thread::id ending_thread;
  int exit_code = 0;
};

EndState& State() {
  static NeverDestroyed<EndState> state;
  return *state;
}

// The caller came second: the process ends on the first caller's thread, or at the bound.
// Returning would hand control back to whatever called, a library's exit() among them.
[[noreturn]] void WaitForTheEnd() {
  for (;;) {
    pause();
  }
}

// How long the line that says the end was cut short may take to reach the log file.
constexpr std::chrono::seconds kLastLineGrace{1};

[[noreturn]] void CutTheEndShort(int exit_code) {
  const int code = MissingOutputs().empty() ? exit_code : 1;
  // The log file may be what the end waits on: the line gets a thread and a grace of its
  // own, and the process ends without it after that.
  auto written = std::make_shared<std::atomic<bool>>(false);
  try {
    std::thread([written] {
      LogToFileAlone("core", spdlog::level::err,
                     fmt::format("The run's end took longer than {} s and was cut short",
                                 kRunEndBound.count()));
      written->store(true);
    }).detach();
    const auto deadline = std::chrono::steady_clock::now() + kLastLineGrace;
    while (!written->load() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  } catch (const std::system_error&) {
    // No thread for the line: the process ends without it.
  }
  _exit(code);
}

// Ends the process with `exit_code` once kRunEndBound has passed, should it still run then.
void BoundTheEnd(int exit_code) {
  try {
    std::thread([exit_code] {
      SetCurrentThreadName("run end bound");
      std::this_thread::sleep_for(kRunEndBound);
      CutTheEndShort(exit_code);
    }).detach();
  } catch (const std::system_error&) {
    KILN_LOG_ERROR(KILN_LOG_CATEGORY("core"), "No thread to bound the run's end: it may not end");
  }
}

// The end's last steps: what the run owes the log, then the process ends.
[[noreturn]] void EndTheProcess(int exit_code) {
  CallRunEndTasks();
  const int code = ExitCodeAfterOutputs(exit_code);
  FlushLogging();
  _exit(code);
}

}  // namespace

void SetTitleStopForExit(std::function<void()> stop) {
  EndState& state = State();
  std::unique_lock lock(state.mutex);
  if (state.begun == End::kExit) {
    // The step may be running now, on the title the caller is about to take down.
    lock.unlock();
    WaitForTheEnd();
  }
  state.stop_title = std::move(stop);
}

void ExitRun(int exit_code, const std::function<void()>& say_why) {
  EndState& state = State();
  std::unique_lock lock(state.mutex);
  if (state.begun != End::kNotBegun) {
    const bool on_the_ending_thread = state.ending_thread == std::this_thread::get_id();
    const int end_code = state.exit_code;
    lock.unlock();
    if (!on_the_ending_thread) {
      WaitForTheEnd();
    }
    // The end's own thread met the exit (Xlib's handler for a display lost in the
    // tear-down): nothing else would end the process before the bound.
    if (say_why) {
      say_why();
    }
    EndTheProcess(end_code);
  }
  state.begun = End::kExit;
  state.ending_thread = std::this_thread::get_id();
  state.exit_code = exit_code;
  const std::function<void()> stop_title = state.stop_title;
  lock.unlock();
  BoundTheEnd(exit_code);
  if (say_why) {
    say_why();
  }
  if (stop_title) {
    stop_title();
  }
  EndTheProcess(exit_code);
}

void BeginOrderlyEnd(int exit_code) {
  EndState& state = State();
  {
    std::unique_lock lock(state.mutex);
    if (state.begun == End::kExit) {
      lock.unlock();
      WaitForTheEnd();
    }
    if (state.begun == End::kOrderly) {
      return;
    }
    state.begun = End::kOrderly;
    state.ending_thread = std::this_thread::get_id();
    state.exit_code = exit_code;
  }
  BoundTheEnd(exit_code);
}

}  // namespace kiln
