/*
 * Gives each test a fresh runtime and a way to run its body on a real guest thread.
 * RunOnGuestThread puts the body in a file-wide slot and creates a thread whose start address
 * maps, through the function table, to a routine that calls the slot. It then waits for that
 * thread, so the slot is free again for the next body. SetUp clears the process-wide task state
 * before it starts the handle-close thread, and TearDown destroys leftover tasks while the runtime
 * still exists.
 */
#include "tests/game_online/online_fixture.h"

#include "game/online/handle_close.h"
#include "game/online/live_pump.h"
#include "game/online/live_task.h"
#include "game/online/session_tasks.h"
#include "kiln/cvar/cvar.h"
#include "kiln/system/xthread.h"
#include "tests/support/hang_guard.h"
#include "translation/guest_addresses.h"
#include "translation/image_layout.h"
#include "translation/import_answers.h"

namespace starvane::testing {
namespace {

constexpr uint32_t kBodyAddress = 0x82020100;

// The thread's start routine has no parameter for a C++ callable, so the body travels in this
// global. A second body may be set only after the first thread has ended.
std::function<void()> body_to_run;

void RunBody(translation::GuestContext& ctx, uint8_t*) {
  body_to_run();
  ctx.r3 = 0;
}

using namespace translation;

constexpr GuestFunctionMapEntry kTable[] = {
    {kHandleCloseThreadAddress, &HandleCloseThread},
    {kBodyAddress, &RunBody},
    {kSigninStateThunk, &SigninStateOverride},
    {0, nullptr},
};

const PPCImageInfo kInfo = {
    kGuestCodeBase, kGuestCodeSize,           kGuestImageBase, kGuestImageSize, kTable, 0, {},
    nullptr,        {0, 0, 0, 0, 0, 0, 0, 1},
};

}  // namespace

void OnlineTest::SetUp() {
  runtime_ = std::make_unique<kiln::Runtime>("", "", "", "", "");
  ASSERT_EQ(runtime_->Setup(kInfo, {}), kiln::kStatusSuccess);
  std::vector<kiln::system::AchievementInfo> achievements;
  for (uint32_t id = 0; id < 12; ++id) {
    kiln::system::AchievementInfo info;
    info.id = id;
    info.name = "A" + std::to_string(id);
    achievements.push_back(std::move(info));
  }
  kernel().achievement_manager().SetAchievements(std::move(achievements));
  // These three live outside the runtime, so whatever an earlier test left in them would otherwise
  // reach this one.
  GetPendingTasks() = PendingTasks{};
  LiveRunningTask().reset();
  GetLiveSession() = LiveSession{};
  // Each runtime has its own queue event and thread.
  RunOnGuestThread([] { StartHandleCloseThread(); });
}

void OnlineTest::TearDown() {
  GetPendingTasks() = PendingTasks{};
  LiveRunningTask().reset();
  runtime_.reset();  // ends the handle-close thread in its wait
}

void OnlineTest::RunOnGuestThread(std::function<void()> body) {
  body_to_run = std::move(body);
  kiln::system::XThread::CreationParams params;
  params.start_address = kBodyAddress;
  auto thread = kiln::system::XThread::Create(kernel(), params);
  ASSERT_TRUE(thread);
  // The wait lets bodies capture a test's locals by reference, since they stay alive until the
  // thread has ended.
  ASSERT_EQ(thread->Wait(0, 0, false, nullptr), kiln::kStatusSuccess);
}

void OnlineTest::PumpFrames(int frames) {
  for (int i = 0; i < frames; ++i) {
    PumpLiveTasks();
  }
}

bool OnlineTest::ClosedByTheThread(console::kernel::Handle handle) {
  return WaitUntil([&] { return !console::kernel::LookupHandle(handle); });
}

ScopedFlag::ScopedFlag(const char* name, const char* value) : name_(name) {
  // The old text must be read before the new value replaces it, because the destructor puts this
  // text back.
  old_ = kiln::cvar::GetFlagText(name).value_or("");
  EXPECT_TRUE(kiln::cvar::SetFlagText(name, value, kiln::cvar::ValueSource::kRuntime));
}

ScopedFlag::~ScopedFlag() {
  kiln::cvar::SetFlagText(name_, old_, kiln::cvar::ValueSource::kRuntime);
}

}  // namespace starvane::testing
