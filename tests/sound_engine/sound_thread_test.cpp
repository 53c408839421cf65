// The sound thread on a real guest thread: it ticks until the title terminates and then
// ends inside its sleep; a tick rate of 0 is the title's divide trap.

#include <gtest/gtest.h>

#include "kiln/runtime/guest_memory.h"
#include "kiln/system/xthread.h"
#include "sound/engine/sound_engine.h"
#include "tests/console/guest_fixture.h"
#include "tests/support/hang_guard.h"
#include "translation/runtime_services.h"

namespace starvane {
namespace {

std::vector<std::string>& TrapLines() {
  static std::vector<std::string> lines;
  return lines;
}

class SoundThreadTest : public console::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InitSoundGlobals();
    TrapLines().clear();
    translation::RuntimeServices services = translation::BoundRuntimeServices();
    services.log_trap = [](translation::TrapLogLevel, std::string_view message) {
      TrapLines().emplace_back(message);
    };
    translation::BindRuntimeServices(services);
  }
  void TearDown() override {
    GuestTest::TearDown();
    InitSoundGlobals();
  }

  static uint32_t Ticks() {
    console::kernel::RtlEnterCriticalSection(&SoundLock());
    const uint32_t ticks = SoundGlobals().soundTickCount;
    console::kernel::RtlLeaveCriticalSection(&SoundLock());
    return ticks;
  }

  // Runs the thread until it has ticked `ticks` times, then terminates the title.
  void RunUntil(uint32_t ticks) {
    auto thread = Start([this] {
      kiln::system::XThread* self = kiln::system::XThread::GetCurrentThread();
      SoundThreadProc(self->context(), kernel().memory().base());
    });
    ASSERT_TRUE(thread);
    EXPECT_TRUE(starvane::testing::WaitUntil([&] { return Ticks() >= ticks; }))
        << Ticks() << " ticks";
    kernel().TerminateTitle();
    EXPECT_EQ(thread->Wait(0, 0, false, nullptr), kiln::kStatusSuccess);
  }
};

TEST_F(SoundThreadTest, TicksUntilTheTitleTerminates) {
  RunUntil(3);  // the thread's end is waited for there
  EXPECT_TRUE(TrapLines().empty());
}

TEST_F(SoundThreadTest, AZeroTickRateTrapsOnceAndTicksBackToBack) {
  SoundGlobals().soundTickRate = 0;
  RunUntil(200);
  ASSERT_EQ(TrapLines().size(), 1u);
  EXPECT_EQ(TrapLines()[0], "tw/td trap hit (type 0)");
}

}  // namespace
}  // namespace starvane
