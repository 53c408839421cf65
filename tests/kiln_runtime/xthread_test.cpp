// Guest threads, their waits, and what terminating the title does to them.
#include <atomic>
#include <future>
#include <thread>

#include "kiln/chrono/frame_clock.h"
#include "kiln/cvar/cvar.h"
#include "kiln/system/xthread.h"
#include "tests/kiln_runtime/runtime_fixture.h"

namespace kiln::testing {
namespace {

using system::object_ref;
using system::XThread;
using XThreadTest = RuntimeTest;

// Gives an empty reference when the kernel refuses the thread, so callers check it before use.
// Hardware thread 3 is an arbitrary choice that the first test reads back.
object_ref<XThread> Start(system::KernelState& kernel, uint32_t address, uint32_t parameter = 0,
                          bool suspended = false) {
  XThread::CreationParams params;
  params.start_address = address;
  params.start_parameter = parameter;
  params.hardware_thread = 3;
  params.create_suspended = suspended;
  return XThread::Create(kernel, params);
}

constexpr int64_t kPoll = 0;
// Console timeouts are negative for "relative", in 100-ns units.
constexpr int64_t Milliseconds(int64_t ms) {
  // For example, 20 ms becomes -200000.
  return -ms * 10'000;
}

TEST_F(XThreadTest, EachThreadRunsItsStartFunctionWithItsOwnContextAndStack) {
  // Both exist before either runs: a finished thread gives its stack back for reuse.
  auto a = Start(kernel(), kRecordAddress, 5, /*suspended=*/true);
  auto b = Start(kernel(), kRecordAddress, 6, /*suspended=*/true);
  ASSERT_TRUE(a && b);
  a->Resume(nullptr);
  b->Resume(nullptr);
  // Both waits must succeed before the records are taken, or one of them could still be missing.
  EXPECT_EQ(a->Wait(0, 0, false, nullptr), kStatusSuccess);
  EXPECT_EQ(b->Wait(0, 0, false, nullptr), kStatusSuccess);
  EXPECT_EQ(a->exit_code(), 50u);
  EXPECT_EQ(b->exit_code(), 60u);
  EXPECT_EQ(a->hardware_thread(), 3u);
  EXPECT_NE(a->thread_id(), b->thread_id());

  auto records = TakeThreadRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_NE(records[0].r13, records[1].r13);
  for (const ThreadRecord& record : records) {
    // The scheduler decides which thread records first, so either value may come in either place.
    EXPECT_TRUE(record.r3 == 5 || record.r3 == 6);
    EXPECT_TRUE(record.current_context);
    // r1 lies in the thread's stack, just below its per-thread block at r13.
    EXPECT_LT(record.r1, record.r13);
    // With 0x1000 added on both sides, this asks that r1 lie at most kDefaultStackSize below r13.
    EXPECT_GE(record.r1 + 0x1000, record.r13 - XThread::kDefaultStackSize + 0x1000);
    EXPECT_EQ(record.r1 % 16, 0u);
    EXPECT_EQ(*runtime_->memory()->HostAddress(static_cast<uint32_t>(record.r13)), 0);
  }
  EXPECT_EQ(XThread::GetCurrentThread(), nullptr);  // the test's own thread is no guest
}

TEST_F(XThreadTest, UnknownStartAddressCreatesNothing) {
  // Four bytes past kRecordAddress: an address must match a table entry exactly, not just lie near
  // one.
  EXPECT_FALSE(Start(kernel(), 0x82020104));
  EXPECT_TRUE(log_->Contains("kernel",
                             "Guest thread start address 82020104 is not in the "
                             "function table"));
}

TEST_F(XThreadTest, SuspendedThreadStartsOnResume) {
  auto thread = Start(kernel(), kRecordAddress, 1, /*suspended=*/true);
  ASSERT_TRUE(thread);
  EXPECT_EQ(thread->Wait(0, 0, false, &kPoll), kStatusTimeout);
  const int64_t short_wait = Milliseconds(20);
  EXPECT_EQ(thread->Wait(0, 0, false, &short_wait), kStatusTimeout);
  EXPECT_TRUE(TakeThreadRecords().empty());

  // Neither expected answer is 99, so a Resume that wrote nothing would show. Resume reports the
  // suspend count from before the call: 1 the first time, 0 once the thread has run.
  uint32_t previous = 99;
  EXPECT_EQ(thread->Resume(&previous), kStatusSuccess);
  EXPECT_EQ(previous, 1u);
  EXPECT_EQ(thread->Wait(0, 0, false, nullptr), kStatusSuccess);
  thread->Resume(&previous);
  EXPECT_EQ(previous, 0u);
  EXPECT_EQ(TakeThreadRecords().size(), 1u);                     // it ran once
  EXPECT_EQ(thread->Wait(0, 0, false, &kPoll), kStatusSuccess);  // stays signalled
}

TEST_F(XThreadTest, TimedWaitsRunOnGameTime) {
  // With this flag on, game time moves by presented frames and not by the host's clock.
  ASSERT_TRUE(cvar::SetFlagText("kiln_unpaced", "true", cvar::ValueSource::kRuntime));
  auto never = Start(kernel(), kRecordAddress, 0, /*suspended=*/true);
  // Two frame lengths, turned from nanoseconds into 100-ns units and negated to make the timeout
  // relative.
  SetWaitPlan(never.get(), -2 * static_cast<int64_t>(chrono::kUnpacedFrameNanoseconds / 100));
  auto waiter = Start(kernel(), kWaitAddress);
  // Lets the waiter enter its wait before any frame is presented, and shows that 50 ms of host
  // time do not use up its timeout.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(waiter->Wait(0, 0, false, &kPoll), kStatusTimeout) << "no frame, no time";
  // Three frames are one more than the timeout needs.
  chrono::NotifyFramePresented();
  chrono::NotifyFramePresented();
  chrono::NotifyFramePresented();
  EXPECT_EQ(waiter->Wait(0, 0, false, nullptr), kStatusSuccess);
  EXPECT_EQ(waiter->exit_code(), kStatusTimeout);
  // Flags belong to the whole process, so the next test would inherit this one.
  ASSERT_TRUE(cvar::SetFlagText("kiln_unpaced", "false", cvar::ValueSource::kRuntime));
}

TEST_F(XThreadTest, TerminateTitleReleasesGuestWaitsOnly) {
  auto never = Start(kernel(), kRecordAddress, 0, /*suspended=*/true);
  SetWaitPlan(never.get(), std::nullopt);
  auto untimed = Start(kernel(), kWaitAddress);
  // The thread copies the plan only once it runs; this pause lets it do so before the plan is
  // replaced below.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // A minute is far longer than the test takes, so the timed wait cannot end by itself and hide a
  // missing release.
  SetWaitPlan(never.get(), Milliseconds(60'000));
  auto timed = Start(kernel(), kWaitAddress);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(untimed->Wait(0, 0, false, &kPoll), kStatusTimeout) << "still blocked";

  kernel().TerminateTitle();
  EXPECT_TRUE(kernel().is_terminating());
  for (auto* thread : {&untimed, &timed}) {
    EXPECT_EQ((*thread)->Wait(0, 0, false, nullptr), kStatusSuccess);
    // The exit code is the status the guest's own wait returned, so it tells a release from a
    // timeout or a signal.
    EXPECT_EQ((*thread)->exit_code(), kStatusThreadIsTerminating);
  }
  // A wait begun after termination ends at once on a guest thread...
  auto late = Start(kernel(), kWaitAddress);
  EXPECT_EQ(late->Wait(0, 0, false, nullptr), kStatusSuccess);
  EXPECT_EQ(late->exit_code(), kStatusThreadIsTerminating);
  // ...while a host thread (like the launch thread) keeps waiting for the real end.
  const int64_t short_wait = Milliseconds(20);
  // The thread behind `never` was not resumed and has not ended, so this wait must run its full 20
  // ms.
  EXPECT_EQ(never->Wait(0, 0, false, &short_wait), kStatusTimeout);
}

TEST_F(XThreadTest, TerminationWaitsForHoldsAndRefusesNewOnes) {
  auto hold = kernel().HoldTermination();
  ASSERT_TRUE(hold);
  std::atomic<bool> terminated{false};
  // TerminateTitle blocks while the hold exists, so it needs a thread of its own; called here it
  // would never return.
  std::thread terminator([&] {
    kernel().TerminateTitle();
    terminated = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(terminated) << "a store write in progress must be able to finish";
  // The hold must go before the join, or both threads would wait forever.
  hold.reset();
  terminator.join();
  EXPECT_TRUE(terminated);
  EXPECT_FALSE(kernel().HoldTermination());
}

}  // namespace
}  // namespace kiln::testing
