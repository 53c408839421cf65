// The UI thread: the thread that creates the context runs the message loop, and other
// threads hand it work through CallInUIThread.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kiln::ui {

class WindowedAppContext {
 public:
  WindowedAppContext();
  virtual ~WindowedAppContext() = default;
  WindowedAppContext(const WindowedAppContext&) = delete;
  WindowedAppContext& operator=(const WindowedAppContext&) = delete;

  bool IsInUIThread() const { return std::this_thread::get_id() == ui_thread_id_; }

  // Runs `function` on the UI thread: at once when called there, else from the loop.
  void CallInUIThread(std::function<void()> function);
  // Runs `function` from the message loop, even when called on the UI thread.
  void CallInUIThreadDeferred(std::function<void()> function);
  // Ends the message loop (UI thread only).
  virtual void QuitFromUIThread() = 0;
  // What the message loop returns when it ends; 0 unless set.
  int exit_code() const { return exit_code_; }
  void set_exit_code(int code) { exit_code_ = code; }
  // Runs the queued functions.
  void ExecutePendingFunctionsFromUIThread();
  // Once the message loop has ended: drops the queued functions unrun, and takes no more.
  void DropPendingFunctions();

 protected:
  // Wakes the message loop so it runs the queued functions.
  virtual void NotifyUILoopOfPendingFunctions() = 0;

 private:
  std::thread::id ui_thread_id_;
  std::mutex pending_mutex_;
  std::deque<std::function<void()>> pending_functions_;
  bool accepting_ = true;
  std::atomic<int> exit_code_{0};
};

}  // namespace kiln::ui
