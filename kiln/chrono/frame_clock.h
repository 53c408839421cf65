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

// Nanoseconds of game time since the process started: real (steady clock) time when
// paced, presented frames times 1/60 s when unpaced.
uint64_t GameTimeNanoseconds();

// Blocks until game time reaches `nanoseconds`, or `released` answers true (checked on
// every wake-up); returns false when released.
bool WaitForGameTime(uint64_t nanoseconds, const std::function<bool()>& released);

// Wakes every WaitForGameTime so it re-checks its release condition.
void WakeGameTimeWaiters();

}  // namespace kiln::chrono
