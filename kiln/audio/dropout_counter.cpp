#include "kiln/audio/dropout_counter.h"

#include "kiln/audio/audio_system.h"
#include "kiln/logging/logging.h"

namespace kiln::audio {
namespace {

uint64_t Milliseconds(uint64_t frames) {
  return (frames * 1000 + kSampleRate / 2) / kSampleRate;
}

}  // namespace

void DropoutCounter::Record(uint32_t wanted, uint32_t served) {
  const uint64_t start = device_frames_;
  device_frames_ += wanted;
  if (served < wanted) {
    if (!in_run_) {
      in_run_ = true;
      run_dropouts_ = 0;
      run_start_ = start;
    }
    ++run_dropouts_;
    run_end_ = device_frames_;
    silent_frames_.fetch_add(wanted - served, std::memory_order_relaxed);
    dropouts_.fetch_add(1, std::memory_order_release);
    return;
  }
  if (in_run_) {
    in_run_ = false;
    ended_frames_.fetch_add(run_end_ - run_start_, std::memory_order_relaxed);
    ended_dropouts_.fetch_add(run_dropouts_, std::memory_order_release);
  }
}

void DropoutCounter::ReportEndedRuns(Clock::time_point now) {
  const uint64_t dropouts = ended_dropouts_.load(std::memory_order_acquire);
  if (dropouts == warned_dropouts_ ||
      (last_warning_ && now - *last_warning_ < std::chrono::seconds(1))) {
    return;
  }
  // Read after the dropouts, so the frames are never those of fewer runs.
  const uint64_t frames = ended_frames_.load(std::memory_order_relaxed);
  KILN_LOG_WARN(KILN_LOG_CATEGORY("audio"),
                "The audio device ran dry {} times over {} ms: the mixer fell behind",
                dropouts - warned_dropouts_, Milliseconds(frames - warned_frames_));
  warned_dropouts_ = dropouts;
  warned_frames_ = frames;
  last_warning_ = now;
}

void DropoutCounter::LogTotal() {
  if (total_logged_.exchange(true)) {
    return;
  }
  KILN_LOG_INFO(KILN_LOG_CATEGORY("audio"),
                "The audio device ran dry {} times in this run ({} ms of silence)", dropouts(),
                Milliseconds(silent_frames()));
}

}  // namespace kiln::audio
