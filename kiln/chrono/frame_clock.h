// Presented frames as the clock of game time. Paced runs follow real time; unpaced runs
// (kiln_unpaced) advance game time by exactly one 60 Hz frame per presented frame, so a
// headless run ticks, sleeps and renders audio the same way on every machine.
#pragma once

#include <cstdint>
#include <functional>

namespace kiln::chrono {

constexpr uint64_t kUnpacedFrameNanoseconds = 1'000'000'000ull / 60;

// True when game time follows presented frames instead of real time.
bool IsUnpaced();

// Frames presented so far.
uint64_t PresentedFrameCount();

// Called once per presented frame by the graphics layer; runs the frame listeners on the
// presenting thread and wakes every WaitForGameTime.
void NotifyFramePresented();

using FrameListener = std::function<void(uint64_t frame_count)>;
uint64_t AddFrameListener(FrameListener listener);
void RemoveFrameListener(uint64_t id);

// The presented frame that ends the run (kiln_exit_after_frames), 0 for none.
uint64_t FrameLimit();
// True once the limit's frame has been presented: the title presents nothing more.
bool FrameLimitReached();
// `handler` runs on the presenting thread right after the limit's frame and its frame
// listeners, so that frame's audio is rendered before the run is closed. A handler must
// not add or remove limit handlers; RemoveFrameLimitHandler returns once it is not running.
uint64_t AddFrameLimitHandler(std::function<void()> handler);
void RemoveFrameLimitHandler(uint64_t id);

// Nanoseconds of game time since the process started: real (steady clock) time when
// paced, presented frames times 1/60 s when unpaced.
uint64_t GameTimeNanoseconds();

// Blocks until game time reaches `nanoseconds`, or `released` answers true (checked on
// every wake-up); returns false when released.
bool WaitForGameTime(uint64_t nanoseconds, const std::function<bool()>& released);

// Wakes every WaitForGameTime so it re-checks its release condition.
void WakeGameTimeWaiters();

}  // namespace kiln::chrono
