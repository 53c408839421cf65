#include "kiln/base/run_exit.h"

#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "kiln/base/never_destroyed.h"
#include "kiln/base/run_end_tasks.h"
#include "kiln/base/run_outputs.h"
#include "kiln/base/thread_name.h"
#include "kiln/logging/logging.h"

namespace kiln {
namespace {

enum class End { kNotBegun, kExit, kOrderly };

struct EndState {
  std::mutex mutex;
  std::function<void()> stop_title;
  End begun = End::kNotBegun;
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
  std::function<void()> stop_title;
  {
    std::unique_lock lock(state.mutex);
    if (state.begun != End::kNotBegun) {
      lock.unlock();
      WaitForTheEnd();
    }
    state.begun = End::kExit;
    stop_title = state.stop_title;
  }
  BoundTheEnd(exit_code);
  if (say_why) {
    say_why();
  }
  if (stop_title) {
    stop_title();
  }
  CallRunEndTasks();
  const int code = ExitCodeAfterOutputs(exit_code);
  FlushLogging();
  _exit(code);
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
  }
  BoundTheEnd(exit_code);
}

}  // namespace kiln
