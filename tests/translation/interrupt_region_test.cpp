// The interrupt-disable region: nesting on one thread, exclusion of the others.
#include <atomic>
#include <thread>

#include "tests/translation/kit_fixture.h"
#include "translation/interrupt_region.h"

namespace translation {
namespace {

using InterruptRegionTest = testing::KitTest;

// Two disables on one thread must be matched by two restores before the machine state reports
// interrupts on again.
TEST_F(InterruptRegionTest, NestedRegionsCountAndReportInterruptsOff) {
  GuestContext ctx{};
  ctx.msr = 0x9030;
  EXPECT_EQ(ReadMachineState(), kMsrExternalInterrupts);

  const uint64_t saved = ReadMachineState();
  DisableInterrupts(ctx, saved & ~kMsrExternalInterrupts);
  DisableInterrupts(ctx, ReadMachineState() & ~kMsrExternalInterrupts);
  EXPECT_EQ(InterruptDisableDepth(), 2u);
  EXPECT_EQ(ReadMachineState() & kMsrExternalInterrupts, 0u);
  // 0x9030 without the bits 0x8020 is 0x1010.
  EXPECT_EQ(ctx.msr, 0x1010u);  // only bits 0x8020 follow the source

  // The inner restore lowers the depth by one, and the region stays closed until the outer one.
  RestoreInterrupts(ctx, 0);
  EXPECT_EQ(InterruptDisableDepth(), 1u);
  RestoreInterrupts(ctx, saved | 0x20);
  EXPECT_EQ(InterruptDisableDepth(), 0u);
  EXPECT_EQ(ReadMachineState(), kMsrExternalInterrupts);
  EXPECT_EQ(ctx.msr, 0x9030u);
}

TEST_F(InterruptRegionTest, OtherThreadsWaitOutsideTheRegion) {
  GuestContext ctx{};
  DisableInterrupts(ctx, 0);
  std::atomic<bool> entered{false};
  std::thread other([&] {
    GuestContext other_ctx{};
    DisableInterrupts(other_ctx, 0);
    entered = true;
    RestoreInterrupts(other_ctx, kMsrExternalInterrupts);
  });
  // The pause gives the other thread time to get in if the exclusion fails; a slow start can hide
  // a failure but never cause one.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(entered);
  // The region must be released before the join, because the other thread cannot finish while it
  // waits for it.
  RestoreInterrupts(ctx, kMsrExternalInterrupts);
  other.join();
  EXPECT_TRUE(entered);
  EXPECT_EQ(InterruptDisableDepth(), 0u);
}

}  // namespace
}  // namespace translation
