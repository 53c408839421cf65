/*
 * Carries work to the UI thread through a mutex-guarded queue: a function is queued, the message
 * loop is woken, and the UI thread runs the queue in order until DropPendingFunctions closes it.
 */
#include "kiln/ui/windowed_app_context.h"

namespace kiln::ui {

WindowedAppContext::WindowedAppContext() : ui_thread_id_(std::this_thread::get_id()) {}

void WindowedAppContext::CallInUIThread(std::function<void()> function) {
  if (IsInUIThread()) {
    function();
    return;
  }
  CallInUIThreadDeferred(std::move(function));
}

void WindowedAppContext::CallInUIThreadDeferred(std::function<void()> function) {
  {
    std::lock_guard lock(pending_mutex_);
    if (!accepting_) {
      return;
    }
    pending_functions_.push_back(std::move(function));
  }
  NotifyUILoopOfPendingFunctions();
}

void WindowedAppContext::ExecutePendingFunctionsFromUIThread() {
  for (;;) {
    std::function<void()> function;
    {
      std::lock_guard lock(pending_mutex_);
      if (pending_functions_.empty()) {
        return;
      }
      // Moved out under the lock but run after its release, so a function may queue another, which
      // this same loop then also runs.
      function = std::move(pending_functions_.front());
      pending_functions_.pop_front();
    }
    function();
  }
}

void WindowedAppContext::DropPendingFunctions() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(pending_mutex_);
    accepting_ = false;
    dropped.swap(pending_functions_);
  }
  // Destroyed outside the lock: what a function holds may queue another as it goes.
}

}  // namespace kiln::ui
