// Reports a dropout counter's ended runs from an ordinary thread of its own, a few times a
// second, so that neither the device callback nor the real-time mixer thread ever formats
// or flushes a log line, or waits on the log's locks.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "kiln/audio/dropout_counter.h"

namespace kiln::audio {

class DropoutReporter {
 public:
  // Starts reporting `counter`, which must outlive this object.
  explicit DropoutReporter(DropoutCounter& counter);
  // Stops the thread; the runs that ended since its last report are left to the total.
  ~DropoutReporter();
  DropoutReporter(const DropoutReporter&) = delete;
  DropoutReporter& operator=(const DropoutReporter&) = delete;

 private:
  void Loop();

  DropoutCounter& counter_;
  std::mutex mutex_;
  std::condition_variable stop_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace kiln::audio
