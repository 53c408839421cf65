// A named thread that runs a task at a steady interval until it is destroyed: the ordinary
// thread that does, a few times a second, what real-time threads leave to one.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace kiln {

class PeriodicThread {
 public:
  // Starts the thread, named `name`, which runs `task` every `interval`, the first time one
  // interval from now.
  PeriodicThread(std::string name, std::chrono::milliseconds interval, std::function<void()> task);
  // Lets a run of the task in progress finish, runs no other and joins the thread.
  ~PeriodicThread();
  PeriodicThread(const PeriodicThread&) = delete;
  PeriodicThread& operator=(const PeriodicThread&) = delete;

 private:
  void Loop();

  const std::string name_;
  const std::chrono::milliseconds interval_;
  const std::function<void()> task_;
  std::mutex mutex_;
  std::condition_variable stop_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace kiln
