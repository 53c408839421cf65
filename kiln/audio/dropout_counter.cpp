#include "kiln/audio/dropout_counter.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "kiln/audio/audio_system.h"
#include "kiln/logging/logging.h"

namespace kiln::audio {
namespace {

uint64_t Milliseconds(uint64_t frames) {
  return (frames * 1000 + kSampleRate / 2) / kSampleRate;
}

}  // namespace

// Silence counts only as far as the time since the counter began leaves room for it: a
// device that takes sound ahead of real time (faster than real time, or filling a buffer
// longer than the lead) comes up short of what no mixer could have rendered yet, and
// counting that would claim more silence than the time that passed.
void DropoutCounter::Record(uint32_t wanted, uint32_t served, Clock::time_point now) {
  const uint64_t start = device_frames_;
  device_frames_ += wanted;
  const uint64_t passed = FramesIn(now - start_);
  if (served < wanted) {
    const uint64_t room = passed > totals_.silent_frames ? passed - totals_.silent_frames : 0;
    const uint64_t silent = std::min<uint64_t>(wanted - served, room);
    if (silent == 0) {
      return;
    }
    if (!in_run_) {
      in_run_ = true;
      run_dropouts_ = 0;
      run_start_ = start;
    }
    ++run_dropouts_;
    run_end_ = device_frames_;
    ++totals_.dropouts;
    totals_.silent_frames += silent;
    Publish();
    return;
  }
  if (in_run_) {
    in_run_ = false;
    totals_.ended_dropouts += run_dropouts_;
    totals_.ended_frames = std::min(totals_.ended_frames + (run_end_ - run_start_), passed);
    Publish();
  }
}

// A sequence lock without fences (ThreadSanitizer does not follow fences): each total is
// stored with release, so a reader that sees any of them also sees the odd sequence stored
// before it, and loaded with acquire, so the sequence's second load cannot move above them.
void DropoutCounter::Publish() {
  const uint32_t sequence = sequence_.load(std::memory_order_relaxed);
  sequence_.store(sequence + 1, std::memory_order_relaxed);
  if (publish_hook_) {
    publish_hook_();
  }
  dropouts_.store(totals_.dropouts, std::memory_order_release);
  silent_frames_.store(totals_.silent_frames, std::memory_order_release);
  ended_dropouts_.store(totals_.ended_dropouts, std::memory_order_release);
  ended_frames_.store(totals_.ended_frames, std::memory_order_release);
  sequence_.store(sequence + 2, std::memory_order_release);
}

DropoutCounter::Totals DropoutCounter::Read() const {
  for (;;) {
    const uint32_t before = sequence_.load(std::memory_order_acquire);
    Totals totals;
    totals.dropouts = dropouts_.load(std::memory_order_acquire);
    totals.silent_frames = silent_frames_.load(std::memory_order_acquire);
    totals.ended_dropouts = ended_dropouts_.load(std::memory_order_acquire);
    totals.ended_frames = ended_frames_.load(std::memory_order_acquire);
    if (before % 2 == 0 && sequence_.load(std::memory_order_relaxed) == before) {
      return totals;
    }
  }
}

void DropoutCounter::ReportEndedRuns(Clock::time_point now) {
  const Totals totals = Read();
  if (totals.ended_dropouts == warned_dropouts_ ||
      (last_warning_ && now - *last_warning_ < std::chrono::seconds(1))) {
    return;
  }
  KILN_LOG_WARN(KILN_LOG_CATEGORY("audio"),
                "The audio device ran dry {} times over {} ms: the mixer fell behind",
                totals.ended_dropouts - warned_dropouts_,
                Milliseconds(totals.ended_frames - warned_frames_));
  warned_dropouts_ = totals.ended_dropouts;
  warned_frames_ = totals.ended_frames;
  last_warning_ = now;
}

void DropoutCounter::LogTotal(std::string_view losses) {
  if (total_logged_.exchange(true)) {
    return;
  }
  const Totals totals = Read();
  const std::string counted =
      fmt::format("The audio device ran dry {} times in this run ({} ms of silence)",
                  totals.dropouts, Milliseconds(totals.silent_frames));
  if (losses.empty()) {
    KILN_LOG_INFO(KILN_LOG_CATEGORY("audio"), "{}", counted);
    return;
  }
  KILN_LOG_WARN(KILN_LOG_CATEGORY("audio"), "{}; {}", counted, losses);
}

}  // namespace kiln::audio
