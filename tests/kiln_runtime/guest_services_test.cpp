// What translated code gets from the runtime once it is set up: indirect-call resolution,
// the trap log, the global critical region and the time base.
#include <cstring>

#include "kiln/chrono/frame_clock.h"
#include "kiln/cvar/cvar.h"
#include "kiln/logging/logging.h"
#include "kiln/runtime/global_critical_region.h"
#include "kiln/runtime/guest_clock.h"
#include "tests/kiln_runtime/runtime_fixture.h"
#include "translation/calls.h"
#include "translation/interrupt_region.h"
#include "translation/trap.h"

namespace kiln::testing {
namespace {

using GuestServicesTest = RuntimeTest;

// Calls one address that has a function, one whose slot is empty and one beyond the lookup region;
// the last two must be reported and then return to the caller.
TEST_F(GuestServicesTest, IndirectCallsReachTheTableOrReportTheUnknownAddress) {
  translation::GuestContext ctx{};
  uint8_t* base = runtime_->memory()->base();
  ctx.r3 = 4;
  translation::CallIndirect(ctx, base, kRecordAddress, 0x82020004);
  EXPECT_EQ(ctx.r3, 40u);  // the table's function, through its slot
  TakeThreadRecords();

  // r3 is set back to 4 because the first call changed it to 40; finding 4 afterwards shows that
  // no guest function ran.
  ctx.r3 = 4;
  translation::CallIndirect(ctx, base, 0x82020300, 0x82020004);  // a zero slot
  translation::CallIndirect(ctx, base, 0x90000000, 0x82020004);  // outside the region
  EXPECT_EQ(ctx.r3, 4u);  // the resolver's answer only reports
  EXPECT_TRUE(log_->Contains("cpu", "Call to unknown guest function 82020300"));
  EXPECT_TRUE(log_->Contains("cpu", "Call to unknown guest function 90000000"));
}

TEST_F(GuestServicesTest, TrapsAreLoggedOnCpuFromPpcTrap) {
  spdlog::logger* cpu = GetLoggerRaw(RegisterLogCategory("cpu"));
  ASSERT_NE(cpu, nullptr);
  // The logger outlives this test, so its level is put back once the traps are done.
  const auto saved_level = cpu->level();
  uint8_t* base = runtime_->memory()->base();
  ASSERT_TRUE(runtime_->memory()->Commit(0x40000000, 0x1000));
  // The text is copied without a terminating zero; its length travels in r4, next to the address
  // in r3.
  std::memcpy(base + 0x40000000, "assert", 6);
  translation::GuestContext ctx{};
  ctx.r3 = 0x40000000;
  ctx.r4 = 6;

  cpu->set_level(spdlog::level::info);
  translation::ppc_trap(ctx, base, 26);  // below the level: nothing
  // Type 0 is logged as a warning and so passes the info level, where the type 26 debug line was
  // dropped.
  translation::ppc_trap(ctx, base, 0);
  cpu->set_level(spdlog::level::debug);
  translation::ppc_trap(ctx, base, 26);
  cpu->set_level(saved_level);

  std::vector<LoggedLine> cpu_lines;
  for (const LoggedLine& line : log_->lines()) {
    if (line.category == "cpu") {
      cpu_lines.push_back(line);
    }
  }
  // Three traps give two lines: the first type 26 trap left none.
  ASSERT_EQ(cpu_lines.size(), 2u);
  EXPECT_EQ(cpu_lines[0].message, "tw/td trap hit (type 0)");
  EXPECT_EQ(cpu_lines[0].level, spdlog::level::warn);
  EXPECT_EQ(cpu_lines[0].function, "ppc_trap");
  EXPECT_EQ(cpu_lines[1].message, "(service trap) assert");
  EXPECT_EQ(cpu_lines[1].level, spdlog::level::debug);
}

TEST_F(GuestServicesTest, InterruptRegionHoldsTheGlobalCriticalRegion) {
  translation::GuestContext ctx{};
  translation::DisableInterrupts(ctx, 0);
  // The attempt comes from another thread because the holder's own try_lock would prove nothing: a
  // recursive mutex would let it in again.
  std::thread other([] { EXPECT_FALSE(thread::global_critical_region::mutex().try_lock()); });
  other.join();
  translation::RestoreInterrupts(ctx, translation::kMsrExternalInterrupts);
  std::thread after([] {
    ASSERT_TRUE(thread::global_critical_region::mutex().try_lock());
    // Unlocked on the thread that took it, as a mutex requires, so the region is free again for
    // later tests.
    thread::global_critical_region::mutex().unlock();
  });
  after.join();
}

TEST_F(GuestServicesTest, TimeBaseFollowsPresentedFramesWhenUnpaced) {
  // While unpaced, guest time moves by presented frames and not by real time, which is why an
  // exact difference can be expected below.
  ASSERT_TRUE(cvar::SetFlagText("kiln_unpaced", "true", cvar::ValueSource::kRuntime));
  const uint64_t before = translation::ReadTimeBase();
  chrono::NotifyFramePresented();
  chrono::NotifyFramePresented();
  const uint64_t after = translation::ReadTimeBase();
  // The flag is set back before the comparison, so a wrong difference does not leave later tests
  // unpaced.
  ASSERT_TRUE(cvar::SetFlagText("kiln_unpaced", "false", cvar::ValueSource::kRuntime));
  // At 50,000,000 ticks a second one tick is 20 nanoseconds, hence the division.
  EXPECT_EQ(after - before, 2 * chrono::kUnpacedFrameNanoseconds / 20);
  EXPECT_EQ(chrono::Clock::kGuestTickFrequency, 50'000'000u);
}

}  // namespace
}  // namespace kiln::testing
