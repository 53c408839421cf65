#include "kiln/audio/mixer_priority.h"

#include <cerrno>
#include <cstring>

#include <SDL.h>
#include <fmt/format.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include "kiln/logging/logging.h"

namespace kiln::audio {
namespace {

// Low among real-time priorities: above every ordinary thread, below the system's own.
constexpr int kMixerRealTimePriority = 10;

uint32_t Category() {
  return KILN_LOG_CATEGORY("audio");
}

bool IsRealTime(int policy) {
  return policy == SCHED_FIFO || policy == SCHED_RR;
}

// Linux gives each thread its own nice value.
int CurrentNice() {
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  return errno == 0 ? nice : 0;
}

std::string WhyLeft(const MixerLoad::Window& window) {
  if (window.slower_than_real_time()) {
    return "slower than real time";
  }
  return fmt::format("near real time, and the device ran dry {} times meanwhile", window.dropouts);
}

}  // namespace

// The mixer competes with whatever else the machine runs. A real-time policy wakes it
// ahead of every ordinary thread (and, through the audio engine lock's priority
// inheritance, whoever holds that lock); where the system refuses it, SDL's highest
// priority (a lower nice value, or one granted by RealtimeKit) is next, and where that is
// refused too the mixer keeps the normal priority.
void MixerPriority::Raise() {
  nice_before_ = CurrentNice();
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

// What the raise got is read back from the kernel and undone there: SDL's normal priority
// would leave a real-time policy in place (the SCHED_RR that SDL's raise gets from
// RealtimeKit where SDL_THREAD_FORCE_REALTIME_TIME_CRITICAL is set) and end at nice 0. A
// real-time policy ends keeping its SCHED_RESET_ON_FORK (RealtimeKit grants SCHED_RR so),
// which a thread without CAP_SYS_NICE may not clear; the nice value goes back to the one
// from before the raise, which only ever lowered it, and a thread may always raise its own.
void MixerPriority::Leave(const MixerLoad::Window& window) {
  const int policy = sched_getscheduler(0);
  if (IsRealTime(policy & ~SCHED_RESET_ON_FORK)) {
    const sched_param parameters{};
    if (const int refused = pthread_setschedparam(
            pthread_self(), SCHED_OTHER | (policy & SCHED_RESET_ON_FORK), &parameters)) {
      leave_refused_ = std::strerror(refused);
    }
  }
  if (CurrentNice() != nice_before_ &&
      setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice_before_) != 0) {
    leave_refused_ = std::strerror(errno);
  }
  after_leaving_ = CurrentScheduling();
  raised_ = false;
  left_window_ = window;
  left_.store(true, std::memory_order_release);
}

MixerPriority::Scheduling MixerPriority::CurrentScheduling() {
  Scheduling scheduling;
  scheduling.policy = sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
  sched_param parameters{};
  if (sched_getparam(0, &parameters) == 0) {
    scheduling.priority = parameters.sched_priority;
  }
  scheduling.nice = CurrentNice();
  return scheduling;
}

std::string MixerPriority::Describe(const Scheduling& scheduling) const {
  switch (scheduling.policy) {
    case SCHED_FIFO:
      return fmt::format("SCHED_FIFO {}", scheduling.priority);
    case SCHED_RR:
      return fmt::format("SCHED_RR {}", scheduling.priority);
    case SCHED_OTHER:
      if (scheduling.nice == nice_before_) {
        return "normal priority";
      }
      return fmt::format("SCHED_OTHER at nice {}", scheduling.nice);
    default:
      return fmt::format("scheduling policy {} at nice {}", scheduling.policy, scheduling.nice);
  }
}

void MixerPriority::ReportLeft() {
  if (!left_.load(std::memory_order_acquire) || reported_.exchange(true)) {
    return;
  }
  const char* level = level_ == kRealTime ? "real-time" : "raised";
  const std::string figures = fmt::format(
      "it took {} ms of CPU time to mix {} ms of audio, {}", WholeMilliseconds(left_window_.cpu),
      WholeMilliseconds(left_window_.audio), WhyLeft(left_window_));
  const bool left = leave_refused_.empty() && !IsRealTime(after_leaving_.policy);
  const std::string refused = leave_refused_.empty() ? "" : fmt::format(" ({})", leave_refused_);
  KILN_LOG_WARN(Category(), "The audio mixer thread {} {} priority{}: {}; it mixes on at {}",
                left ? "left" : "could not leave", level, refused, figures,
                Describe(after_leaving_));
}

}  // namespace kiln::audio
