/*
 * Counts presented frames and derives game time from that count or from the steady clock, as the
 * unpaced flag says at each call. One mutex guards the count, the listeners and the ids, and its
 * condition variable wakes sleepers at each frame. Frame listeners run from a copy with no lock
 * held, while limit handlers run under a mutex of their own.
 */
#include "kiln/chrono/frame_clock.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

#include "kiln/cvar/runtime_flags.h"

namespace kiln::chrono {
namespace {

struct ClockState {
  std::mutex mutex;
  std::condition_variable advanced;
  uint64_t frames = 0;
  std::map<uint64_t, FrameListener> listeners;
  uint64_t next_listener_id = 1;
  // Held while the limit handlers run, so removing one waits for it to finish.
  std::mutex limit_handlers_mutex;
  std::map<uint64_t, std::function<void()>> limit_handlers;
  const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

ClockState& State() {
  static ClockState* state = new ClockState();  // guest threads may outlive statics
  return *state;
}

uint64_t RealNanoseconds(const ClockState& state) {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now() - state.start)
                                   .count());
}

}  // namespace

bool IsUnpaced() {
  return FLAGS_kiln_unpaced.get();
}

uint64_t PresentedFrameCount() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  return state.frames;
}

void NotifyFramePresented() {
  auto& state = State();
  std::map<uint64_t, FrameListener> listeners;
  uint64_t frames;
  {
    std::lock_guard lock(state.mutex);
    frames = ++state.frames;
    // Copied so that a listener can read the count or add and remove listeners without locking the
    // mutex twice. A removal made meanwhile takes effect from the next frame's copy.
    listeners = state.listeners;
  }
  state.advanced.notify_all();
  for (const auto& [id, listener] : listeners) {
    listener(frames);
  }
  // Equality runs the handlers for one frame only; the count is at least 1 here, so a limit of 0
  // never matches.
  if (frames == FrameLimit()) {
    std::lock_guard lock(state.limit_handlers_mutex);
    for (const auto& [id, handler] : state.limit_handlers) {
      handler();
    }
  }
}

uint64_t FrameLimit() {
  return static_cast<uint64_t>(std::max(FLAGS_kiln_exit_after_frames.get(), 0));
}

bool FrameLimitReached() {
  const uint64_t limit = FrameLimit();
  return limit != 0 && PresentedFrameCount() >= limit;
}

uint64_t AddFrameLimitHandler(std::function<void()> handler) {
  auto& state = State();
  std::lock_guard lock(state.limit_handlers_mutex);
  uint64_t id;
  {
    // Both locks are held here, the handlers' first; taking them in the opposite order elsewhere
    // could deadlock.
    std::lock_guard ids(state.mutex);
    id = state.next_listener_id++;
  }
  state.limit_handlers.emplace(id, std::move(handler));
  return id;
}

void RemoveFrameLimitHandler(uint64_t id) {
  auto& state = State();
  std::lock_guard lock(state.limit_handlers_mutex);
  state.limit_handlers.erase(id);
}

uint64_t AddFrameListener(FrameListener listener) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  uint64_t id = state.next_listener_id++;
  state.listeners.emplace(id, std::move(listener));
  return id;
}

void RemoveFrameListener(uint64_t id) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.listeners.erase(id);
}

uint64_t GameTimeNanoseconds() {
  auto& state = State();
  if (IsUnpaced()) {
    std::lock_guard lock(state.mutex);
    // The frame length is a whole 16,666,666 ns, so 60 frames make 999,999,960 ns.
    return state.frames * kUnpacedFrameNanoseconds;
  }
  return RealNanoseconds(state);
}

bool WaitForGameTime(uint64_t nanoseconds, const std::function<bool()>& released) {
  auto& state = State();
  std::unique_lock lock(state.mutex);
  for (;;) {
    // Runs with the state mutex held, so `released` must not call back into functions here that
    // lock it.
    if (released && released()) {
      return false;
    }
    if (IsUnpaced()) {
      if (state.frames * kUnpacedFrameNanoseconds >= nanoseconds) {
        return true;
      }
      // No timeout: unpaced time moves only with frames. A wait for 20,000,000 ns sleeps through
      // frame 1 (16,666,666) and ends at frame 2 (33,333,332).
      state.advanced.wait(lock);
    } else {
      uint64_t now = RealNanoseconds(state);
      if (now >= nanoseconds) {
        return true;
      }
      state.advanced.wait_for(lock, std::chrono::nanoseconds(nanoseconds - now));
    }
  }
}

// Passing through the mutex waits out a waiter that has found `released` false but is not yet
// asleep; without it the notification could fall in that gap and be lost.
void WakeGameTimeWaiters() {
  auto& state = State();
  { std::lock_guard lock(state.mutex); }
  state.advanced.notify_all();
}

}  // namespace kiln::chrono
