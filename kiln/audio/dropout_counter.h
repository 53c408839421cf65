// Counts the device's dropouts: callbacks that found fewer frames queued than they asked
// for and played silence in their place. The device callback records, without a lock or
// a log line; an ordinary thread reports, so the real-time threads never wait on the log.
// A run of dropouts (callbacks in a row that each came up short) is reported once it
// ends, as one warning at most once a second; the total is logged once, at shut-down.
// Neither ever claims more silence than the time since the counter began.
// The count of dropouts alone is read without waiting, by any thread: the mixer judges by
// it while the callback, an ordinary thread, may be preempted halfway through publishing.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

namespace kiln::audio {

class DropoutCounter {
 public:
  using Clock = std::chrono::steady_clock;

  // Counts from `start` on: the silence counted never exceeds the time since.
  explicit DropoutCounter(Clock::time_point start = {}) : start_(start) {}

  // Device callback only: at `now` it asked for `wanted` frames, and `served` of them were
  // queued.
  void Record(uint32_t wanted, uint32_t served, Clock::time_point now);

  // One reporting thread only: warns of the runs that ended since the last warning,
  // naming how many dropouts they held and how long they lasted in device time, unless
  // the last warning was less than a second before `now`; those runs wait for the next
  // call.
  void ReportEndedRuns(Clock::time_point now);

  // Logs the total of the run; only the first call logs. `losses`, where not empty, says
  // what else the run's sound lacked, and makes the line a warning.
  void LogTotal(std::string_view losses = {});

  // Any thread, never waiting: the last count the callback published.
  uint64_t dropouts() const { return dropouts_.load(std::memory_order_relaxed); }
  // Ordinary threads only: it waits out a callback that is publishing.
  uint64_t silent_frames() const { return Read().silent_frames; }

  // Test hook, set on the callback's thread or before it runs: called inside each
  // publication, once the sequence count is odd and before any total is stored, so that
  // a test can hold the callback there.
  void SetPublishHook(std::function<void()> hook) { publish_hook_ = std::move(hook); }

 private:
  struct Totals {
    uint64_t dropouts = 0;
    uint64_t silent_frames = 0;
    // Of the runs that ended: their dropouts, and the device frames they spanned.
    uint64_t ended_dropouts = 0;
    uint64_t ended_frames = 0;
  };

  // The callback publishes its totals under a sequence count that is odd while it
  // writes; a reader retries until it has read all four of one moment, so a warning's
  // count and duration are always those of the same runs. Only ordinary threads read so:
  // a real-time one could spin for as long as the callback stands preempted halfway.
  void Publish();
  Totals Read() const;

  const Clock::time_point start_;

  // The callback's own state.
  uint64_t device_frames_ = 0;  // frames asked for so far
  bool in_run_ = false;
  uint64_t run_dropouts_ = 0;
  uint64_t run_start_ = 0;  // device frame where the run's first dropout began
  uint64_t run_end_ = 0;    // device frame where its last dropout ended
  Totals totals_;
  std::function<void()> publish_hook_;

  std::atomic<uint32_t> sequence_{0};
  std::atomic<uint64_t> dropouts_{0};
  std::atomic<uint64_t> silent_frames_{0};
  std::atomic<uint64_t> ended_dropouts_{0};
  std::atomic<uint64_t> ended_frames_{0};

  // The reporter's own state.
  uint64_t warned_dropouts_ = 0;
  uint64_t warned_frames_ = 0;
  std::optional<Clock::time_point> last_warning_;
  std::atomic<bool> total_logged_{false};
};

}  // namespace kiln::audio
