// Reports, from an ordinary thread of its own a few times a second, what the output's
// real-time threads may not log themselves: a dropout counter's ended runs, and the mixer
// thread leaving its priority. Neither the device callback nor the mixer thread then ever
// formats or flushes a log line, or waits on the log's locks.
#pragma once

#include "kiln/audio/dropout_counter.h"
#include "kiln/audio/mixer_priority.h"
#include "kiln/base/periodic_thread.h"

namespace kiln::audio {

class DropoutReporter {
 public:
  // Starts reporting `counter` and `mixer_priority`, which must outlive this object.
  // Stopping the thread leaves the runs that ended since its last report to the total, and
  // a priority it has not reported to the next ReportLeft.
  DropoutReporter(DropoutCounter& counter, MixerPriority& mixer_priority);

 private:
  PeriodicThread thread_;
};

}  // namespace kiln::audio
