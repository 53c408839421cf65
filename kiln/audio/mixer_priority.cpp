#include "kiln/audio/mixer_priority.h"

#include <cstring>

#include <SDL.h>
#include <pthread.h>
#include <sched.h>

#include "kiln/logging/logging.h"

namespace kiln::audio {
namespace {

// Low among real-time priorities: above every ordinary thread, below the system's own.
constexpr int kMixerRealTimePriority = 10;

uint32_t Category() {
  return KILN_LOG_CATEGORY("audio");
}

int64_t Milliseconds(std::chrono::nanoseconds time) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(time).count();
}

}  // namespace

// The mixer competes with whatever else the machine runs. A real-time policy wakes it
// ahead of every ordinary thread (and, through the audio engine lock's priority
// inheritance, whoever holds that lock); where the system refuses it, SDL's highest
// priority (a lower nice value, or one granted by RealtimeKit) is next, and where that is
// refused too the mixer keeps the normal priority.
void MixerPriority::Raise() {
  sched_param parameters{};
  parameters.sched_priority = kMixerRealTimePriority;
  real_time_refused_ = pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameters);
  if (real_time_refused_ == 0) {
    level_ = kRealTime;
  } else if (SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL) == 0) {
    level_ = kRaised;
  } else {
    raise_refused_ = SDL_GetError();
  }
  raised_ = level_ != kNormal;
}

void MixerPriority::LogRaised() const {
  switch (level_) {
    case kRealTime:
      KILN_LOG_INFO(Category(), "The audio mixer thread runs at real-time priority (SCHED_FIFO {})",
                    kMixerRealTimePriority);
      break;
    case kRaised:
      KILN_LOG_INFO(Category(), "The audio mixer thread runs at raised priority (real-time: {})",
                    std::strerror(real_time_refused_));
      break;
    case kNormal:
      KILN_LOG_INFO(Category(),
                    "The audio mixer thread runs at normal priority (real-time: {}; raised: {})",
                    std::strerror(real_time_refused_), raise_refused_);
      break;
  }
}

void MixerPriority::Leave(const MixerLoad::Window& window) {
  if (level_ == kRealTime) {
    const sched_param parameters{};
    if (const int refused = pthread_setschedparam(pthread_self(), SCHED_OTHER, &parameters)) {
      leave_refused_ = std::strerror(refused);
    }
  } else if (SDL_SetThreadPriority(SDL_THREAD_PRIORITY_NORMAL) != 0) {
    leave_refused_ = SDL_GetError();
  }
  raised_ = false;
  left_window_ = window;
  left_.store(true, std::memory_order_release);
}

void MixerPriority::ReportLeft() {
  if (!left_.load(std::memory_order_acquire) || reported_.exchange(true)) {
    return;
  }
  const char* level = level_ == kRealTime ? "real-time" : "raised";
  if (leave_refused_.empty()) {
    KILN_LOG_WARN(Category(),
                  "The audio mixer thread left {} priority: it took {} ms of CPU time to mix {} "
                  "ms of audio, slower than real time; it mixes on at normal priority",
                  level, Milliseconds(left_window_.cpu), Milliseconds(left_window_.audio));
  } else {
    KILN_LOG_WARN(Category(),
                  "The audio mixer thread could not leave {} priority ({}): it took {} ms of CPU "
                  "time to mix {} ms of audio, slower than real time",
                  level, leave_refused_, Milliseconds(left_window_.cpu),
                  Milliseconds(left_window_.audio));
  }
}

}  // namespace kiln::audio
