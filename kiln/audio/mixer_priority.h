// The mixer thread's priority. It asks for real-time priority as it starts (else SDL's
// highest), and gives it up for good once its own work leaves the device without sound: a
// mix that cannot keep up would otherwise hold most of a core ahead of every game thread,
// just when the sound is broken anyway. Leaving ends whatever real-time policy the thread
// runs at and sets its nice value back to the one it had before. The mixer thread changes
// its own priority and only records what happened; ordinary threads log it, so it never
// formats or flushes a log line.
#pragma once

#include <atomic>
#include <string>

#include "kiln/audio/mixer_load.h"

namespace kiln::audio {

class MixerPriority {
 public:
  // Mixer thread, as it starts.
  void Raise();
  // The thread that started the mixer, once Raise has returned: what the mixer got, and
  // why not more.
  void LogRaised() const;

  // Mixer thread: whether it runs above the normal priority.
  bool raised() const { return raised_; }
  // Mixer thread, while raised: back to the priority it had before Raise for good, because
  // of what `window` cost; then reads back what the thread runs at.
  void Leave(const MixerLoad::Window& window);

  // Any thread: once the mixer has left its priority, warns of it with the figures that
  // decided it and what the thread runs at since; only the first call after that logs.
  void ReportLeft();

 private:
  enum Level { kRealTime, kRaised, kNormal };

  // What the calling thread runs at, as the kernel has it.
  struct Scheduling {
    int policy = 0;    // without SCHED_RESET_ON_FORK
    int priority = 0;  // under a real-time policy
    int nice = 0;
  };
  static Scheduling CurrentScheduling();
  // "normal priority" where the thread runs as it did before Raise.
  std::string Describe(const Scheduling& scheduling) const;

  // The mixer thread's own; the others read them once Raise has returned, or once left_
  // is set.
  Level level_ = kNormal;
  bool raised_ = false;
  int nice_before_ = 0;        // the thread's nice value before Raise
  int real_time_refused_ = 0;  // the error of the real-time request
  std::string raise_refused_;  // SDL's error, read on the thread whose error it is
  MixerLoad::Window left_window_{};
  std::string leave_refused_;  // why going back to the normal priority failed
  Scheduling after_leaving_;

  std::atomic<bool> left_{false};
  std::atomic<bool> reported_{false};
};

}  // namespace kiln::audio
