/*
 * Lets a test run a C++ function on a guest thread. AddBody stores the function under a new id,
 * Start passes that id as the thread's start parameter, and RunBody finds it again from r3. The
 * ids and functions are shared by all tests of the process.
 */
#include "tests/console/guest_fixture.h"

#include <map>
#include <mutex>

#include "kiln/system/xthread.h"
#include "translation/guest_addresses.h"
#include "translation/image_layout.h"
#include "translation/import_answers.h"

namespace console::testing {
namespace {

std::mutex bodies_mutex;
// Entries are not erased, so one id can start several threads.
std::map<uint32_t, std::function<void()>> bodies;
uint32_t next_body = 1;

void RunBody(translation::GuestContext& ctx, uint8_t*) {
  // Copied out under the lock and called after it is released; a body that itself calls AddBody or
  // Start would otherwise block on the mutex.
  std::function<void()> body;
  {
    std::lock_guard lock(bodies_mutex);
    body = bodies.at(static_cast<uint32_t>(ctx.r3));
  }
  body();
  ctx.r3 = 0;
}

using namespace translation;

// The zero entry ends the table.
constexpr GuestFunctionMapEntry kTable[] = {
    {kBodyAddress, &RunBody},
    {kSystemLanguageThunk, &SystemLanguageOverride},
    {kSigninStateThunk, &SigninStateOverride},
    {kTimerFrequencyThunk, &TimerFrequencyOverride},
    {kUnavailableThunkA, &UnavailableOverrideA},
    {kUnavailableThunkB, &UnavailableOverrideB},
    {0, nullptr},
};

const PPCImageInfo kInfo = {
    kGuestCodeBase, kGuestCodeSize,           kGuestImageBase, kGuestImageSize, kTable, 0, {},
    nullptr,        {0, 0, 0, 0, 0, 0, 0, 1},
};

}  // namespace

void GuestTest::SetUp() {
  runtime_ = std::make_unique<kiln::Runtime>("", "", "", "", "");
  ASSERT_EQ(runtime_->Setup(kInfo, {}), kiln::kStatusSuccess);
}

void GuestTest::TearDown() {
  runtime_.reset();
}

uint32_t GuestTest::AddBody(std::function<void()> body) {
  std::lock_guard lock(bodies_mutex);
  uint32_t id = next_body++;
  bodies.emplace(id, std::move(body));
  return id;
}

kiln::system::object_ref<kiln::system::XThread> GuestTest::Start(std::function<void()> body) {
  kiln::system::XThread::CreationParams params;
  params.start_address = kBodyAddress;
  params.start_parameter = AddBody(std::move(body));
  return kiln::system::XThread::Create(kernel(), params);
}

void GuestTest::RunOnGuestThread(std::function<void()> body) {
  auto thread = Start(std::move(body));
  ASSERT_TRUE(thread);
  // The body captures the test's locals by reference in many tests, so the wait must finish before
  // this returns.
  ASSERT_EQ(thread->Wait(0, 0, false, nullptr), kiln::kStatusSuccess);
}

}  // namespace console::testing
