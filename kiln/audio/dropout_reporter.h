// Reports, from an ordinary thread of its own a few times a second, what the output's
// real-time threads may not log themselves: a dropout counter's ended runs (of a device a
// player hears), and the mixer thread leaving its priority. Neither the device callback
// nor the mixer thread then ever formats or flushes a log line, or waits on the log's
// locks.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "kiln/audio/dropout_counter.h"
#include "kiln/audio/mixer_priority.h"

namespace kiln::audio {

class DropoutReporter {
 public:
  // Starts reporting `counter` (null: no dropouts are reported) and `mixer_priority`, which
  // must outlive this object.
  DropoutReporter(DropoutCounter* counter, MixerPriority& mixer_priority);
  // Stops the thread; the runs that ended since its last report are left to the total,
  // and a priority it has not reported to the next ReportLeft.
  ~DropoutReporter();
  DropoutReporter(const DropoutReporter&) = delete;
  DropoutReporter& operator=(const DropoutReporter&) = delete;

 private:
  void Loop();

  DropoutCounter* const counter_;
  MixerPriority& mixer_priority_;
  std::mutex mutex_;
  std::condition_variable stop_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace kiln::audio
