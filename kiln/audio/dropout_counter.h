// Counts the device's dropouts: callbacks that found fewer frames queued than they asked
// for and played silence in their place. The device callback records, without a lock or
// a log line; the mixer thread reports. A run of dropouts (callbacks in a row that each
// came up short) is reported once it ends, as one warning at most once a second; the
// total is logged once, at shut-down.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

namespace kiln::audio {

class DropoutCounter {
 public:
  using Clock = std::chrono::steady_clock;

  // Device callback only: it asked for `wanted` frames and `served` of them were queued.
  void Record(uint32_t wanted, uint32_t served);

  // Mixer thread only: warns of the runs that ended since the last warning, naming how
  // many dropouts they held and how long they lasted in device time, unless the last
  // warning was less than a second before `now`; those runs wait for the next call.
  void ReportEndedRuns(Clock::time_point now);

  // Logs the total of the run; only the first call logs.
  void LogTotal();

  uint64_t dropouts() const { return dropouts_.load(std::memory_order_acquire); }
  uint64_t silent_frames() const { return silent_frames_.load(std::memory_order_acquire); }

 private:
  // The callback's own state.
  uint64_t device_frames_ = 0;  // frames asked for so far
  bool in_run_ = false;
  uint64_t run_dropouts_ = 0;
  uint64_t run_start_ = 0;  // device frame where the run's first dropout began
  uint64_t run_end_ = 0;    // device frame where its last dropout ended

  std::atomic<uint64_t> dropouts_{0};
  std::atomic<uint64_t> silent_frames_{0};
  // Of the runs that ended: device frames they spanned, then (published after it) their
  // dropouts.
  std::atomic<uint64_t> ended_frames_{0};
  std::atomic<uint64_t> ended_dropouts_{0};

  // The reporter's own state.
  uint64_t warned_dropouts_ = 0;
  uint64_t warned_frames_ = 0;
  std::optional<Clock::time_point> last_warning_;
  std::atomic<bool> total_logged_{false};
};

}  // namespace kiln::audio
