#include "kiln/base/periodic_thread.h"

#include <SDL.h>

#include "kiln/base/thread_name.h"

namespace kiln {

PeriodicThread::PeriodicThread(std::string name, std::chrono::milliseconds interval,
                               std::function<void()> task)
    : name_(std::move(name)),
      interval_(interval),
      task_(std::move(task)),
      thread_([this] { Loop(); }) {}

PeriodicThread::~PeriodicThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stop_.notify_all();
  thread_.join();
}

void PeriodicThread::Loop() {
  SetCurrentThreadName(name_);
  std::unique_lock lock(mutex_);
  while (!stop_.wait_for(lock, interval_, [this] { return stopping_; })) {
    lock.unlock();
    task_();
    lock.lock();
  }
  // SDL frees what it keeps for a thread that called it (the text of its last error) only
  // for the threads it started itself.
  SDL_TLSCleanup();
}

}  // namespace kiln
