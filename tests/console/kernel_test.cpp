// Kernel wrappers on guest threads: threads, events, waits, critical sections, the clocks
// on game time, and what terminating the title does to sleeping and waiting threads.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "console/kernel/clock.h"
#include "console/kernel/critical_section.h"
#include "console/kernel/events.h"
#include "console/kernel/threads.h"
#include "console/kernel/waits.h"
#include "console/kernel/win32_errors.h"
#include "kiln/base/thread_name.h"
#include "kiln/chrono/frame_clock.h"
#include "kiln/cvar/cvar.h"
#include "kiln/system/xthread.h"
#include "tests/console/guest_fixture.h"
#include "tests/support/hang_guard.h"

namespace console::kernel {
namespace {

using testing::GuestTest;
using testing::kBodyAddress;

using KernelTest = GuestTest;

// Game time that moves only with presented frames, for the length of a test.
class UnpacedClock {
 public:
  UnpacedClock() {
    kiln::cvar::SetFlagText("kiln_unpaced", "true", kiln::cvar::ValueSource::kRuntime);
  }
  ~UnpacedClock() {
    kiln::cvar::SetFlagText("kiln_unpaced", "false", kiln::cvar::ValueSource::kRuntime);
  }
  void Present(int frames) {
    for (int i = 0; i < frames; ++i) {
      kiln::chrono::NotifyFramePresented();
    }
  }
  // Presents frames, giving the woken threads real time after each, until `done` holds;
  // answers how many it took (more, on a busy machine, never fewer).
  int FramesUntil(const std::function<bool()>& done) {
    int frames = 0;
    while (!done() && frames < 1000) {
      Present(1);
      ++frames;
      for (int i = 0; i < 50 && !done(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    return frames;
  }
};

TEST_F(KernelTest, ThreadsStartAtTheirTableAddressUnderTheirNamesAndCanBeWaitedFor) {
  std::atomic<uint32_t> seen{0};
  std::string name;
  std::string creator_name;
  uint32_t body = AddBody([&] {
    seen = 7;
    name = kiln::CurrentThreadName();
  });
  RunOnGuestThread([&] {
    creator_name = kiln::CurrentThreadName();
    Handle thread = CreateThread(0, kBodyAddress, body, "test body");
    ASSERT_NE(thread, kNullHandle);
    EXPECT_EQ(WaitForSingleObject(thread, kInfinite), kWaitObject0);
    EXPECT_TRUE(CloseHandle(thread));
    EXPECT_FALSE(CloseHandle(thread));
    EXPECT_EQ(WaitForSingleObject(thread, 0), kWaitFailed);
    EXPECT_EQ(CreateThread(0, 0x82020104, 0, "nowhere"), kNullHandle) << "no function there";
  });
  EXPECT_EQ(seen, 7u);
  EXPECT_EQ(name, "test body");
  EXPECT_EQ(creator_name, kiln::system::XThread::kUnnamedThread)
      << "a guest thread given no name is not shown under its creator's";
  EXPECT_EQ(CreateThread(0, kBodyAddress, body, "test body"), kNullHandle)
      << "only guest threads start more";
}

TEST_F(KernelTest, AutoResetEventsLetOneWaitThroughPerSignal) {
  RunOnGuestThread([] {
    Handle automatic = CreateEvent(false, true);
    Handle manual = CreateEvent(true, false);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), kWaitObject0);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), kWaitTimeout) << "the signal was taken";
    EXPECT_TRUE(SetEvent(automatic));
    EXPECT_EQ(WaitForSingleObject(automatic, kInfinite), kWaitObject0);

    EXPECT_EQ(WaitForSingleObject(manual, 0), kWaitTimeout);
    EXPECT_TRUE(SetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), kWaitObject0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), kWaitObject0) << "stays signalled";
    EXPECT_TRUE(ResetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), kWaitTimeout);

    EXPECT_FALSE(SetEvent(GetCurrentThread())) << "a thread is no event";
    EXPECT_FALSE(SetEvent(0x1234));
    CloseHandle(automatic);
    CloseHandle(manual);
  });
}

// What one thread writes before it signals, or before it leaves a critical section, the
// next thread sees.
TEST_F(KernelTest, EventsAndCriticalSectionsOrderWrites) {
  Handle ready = kNullHandle;
  RunOnGuestThread([&] { ready = CreateEvent(false, false); });
  int payload = 0;  // deliberately not atomic
  auto consumer = Start([&] {
    EXPECT_EQ(WaitForSingleObject(ready, kInfinite), kWaitObject0);
    EXPECT_EQ(payload, 42);
  });
  auto producer = Start([&] {
    payload = 42;
    SetEvent(ready);
  });
  consumer->Wait(0, 0, false, nullptr);
  producer->Wait(0, 0, false, nullptr);

  CriticalSection section;
  RtlInitializeCriticalSection(&section);
  int counter = 0;
  auto add = [&] {
    for (int i = 0; i < 20000; ++i) {
      RtlEnterCriticalSection(&section);
      RtlEnterCriticalSection(&section);  // recursive for its holder
      ++counter;
      RtlLeaveCriticalSection(&section);
      RtlLeaveCriticalSection(&section);
    }
  };
  auto a = Start(add);
  auto b = Start(add);
  a->Wait(0, 0, false, nullptr);
  b->Wait(0, 0, false, nullptr);
  EXPECT_EQ(counter, 40000);
}

TEST_F(KernelTest, UnpacedClocksAndSleepsFollowPresentedFrames) {
  UnpacedClock clock;
  uint64_t frequency = 0;
  uint64_t counter_before = 0;
  uint32_t ticks_before = 0;
  RunOnGuestThread([&] {
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter_before);
    ticks_before = GetTickCount();
  });
  EXPECT_EQ(frequency, 50'000'000u);
  for (int i = 0; i < 6; ++i) {
    kiln::chrono::NotifyFramePresented();
  }
  uint64_t counter_after = 0;
  uint32_t ticks_after = 0;
  RunOnGuestThread([&] {
    QueryPerformanceCounter(&counter_after);
    ticks_after = GetTickCount();
  });
  // Six frames are 0.1 s (the clock keeps a frame to whole nanoseconds).
  EXPECT_NEAR(static_cast<double>(counter_after - counter_before), 5'000'000.0, 1.0);
  EXPECT_NEAR(ticks_after - ticks_before, 100u, 1u);

  std::atomic<bool> asleep{false};
  std::atomic<bool> woke{false};
  auto sleeper = Start([&] {
    asleep = true;
    Sleep(50);
    woke = true;
  });
  // 50 ms is three frames of 16.67 ms (four, for the nanoseconds the frames leave off);
  // real time passes meanwhile and does not count. No frame comes before the sleep has
  // begun: game time stands still until one does.
  ASSERT_TRUE(starvane::testing::WaitUntil([&] { return asleep.load(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  clock.Present(2);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(woke) << "awake after two frames";
  clock.Present(2);
  ASSERT_TRUE(starvane::testing::WaitUntil([&] { return woke.load(); }))
      << "still asleep after four frames";
  sleeper->Wait(0, 0, false, nullptr);

  Handle never = kNullHandle;
  RunOnGuestThread([&] { never = CreateEvent(true, false); });
  std::atomic<uint32_t> result{0};
  auto waiter = Start([&] { result = WaitForSingleObject(never, 100); });
  EXPECT_GE(clock.FramesUntil([&] { return result.load() != 0; }), 6);
  EXPECT_EQ(result, kWaitTimeout);
  waiter->Wait(0, 0, false, nullptr);
}

TEST_F(KernelTest, TerminationEndsSleepingAndWaitingThreads) {
  Handle never = kNullHandle;
  RunOnGuestThread([&] { never = CreateEvent(false, false); });
  std::atomic<int> sleeps{0};
  std::atomic<bool> after_wait{false};
  auto sleeper = Start([&] {
    for (;;) {
      Sleep(1);
      ++sleeps;
    }
  });
  auto waiter = Start([&] {
    WaitForSingleObject(never, kInfinite);
    after_wait = true;
  });
  while (sleeps < 3) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  kernel().TerminateTitle();
  EXPECT_EQ(sleeper->Wait(0, 0, false, nullptr), kiln::kStatusSuccess);
  EXPECT_EQ(waiter->Wait(0, 0, false, nullptr), kiln::kStatusSuccess);
  EXPECT_FALSE(after_wait) << "the thread ends in its wait";
}

TEST_F(KernelTest, OnlyTheCallingThreadTakesAProcessorHint) {
  RunOnGuestThread([] {
    EXPECT_EQ(XSetThreadProcessor(GetCurrentThread(), 3), 0u);
    EXPECT_EQ(XSetThreadProcessor(GetCurrentThread(), 2), 3u);
    Handle event = CreateEvent(false, false);
    EXPECT_EQ(XSetThreadProcessor(event, 1), 0u);
    EXPECT_EQ(XSetThreadProcessor(GetCurrentThread(), 2), 2u);
  });
}

}  // namespace
}  // namespace console::kernel
