/*
 * Gives each test a fresh guest memory and binds runtime services that record what the translated
 * code asks of them. Trap messages and resolved call targets go into one process-wide recorder
 * behind a mutex, SetUp empties it, and the accessors hand out copies made under the same lock.
 */
#include "tests/translation/kit_fixture.h"

#include <mutex>

namespace translation::testing {
namespace {

struct Recorder {
  std::mutex mutex;
  std::vector<TrapReport> traps;
  std::vector<uint32_t> resolved;
};

Recorder& recorder() {
  static Recorder instance;
  return instance;
}

// The resolver hands out this one function for every address, so the target has to be read from
// the context.
void RecordResolvedCall(GuestContext& ctx, uint8_t*) {
  std::lock_guard lock(recorder().mutex);
  recorder().resolved.push_back(ctx.indirect_target);
}

// The mutex is recursive so that a thread already inside the region can enter it again.
std::recursive_mutex& CriticalRegion() {
  static std::recursive_mutex mutex;
  return mutex;
}

const RuntimeServices kFakeServices = {
    [](uint32_t) -> GuestFunction { return &RecordResolvedCall; },
    &CriticalRegion,
    [] { return uint64_t{0}; },
    [](TrapLogLevel level, std::string_view message) {
      std::lock_guard lock(recorder().mutex);
      recorder().traps.push_back({level, std::string(message)});
    },
};

}  // namespace

void KitTest::SetUp() {
  memory_ = kiln::runtime::GuestMemory::Create();
  ASSERT_NE(memory_, nullptr);
  BindRuntimeServices(kFakeServices);
  // The recorder outlives each test, so reports of the previous one would otherwise still be
  // there.
  std::lock_guard lock(recorder().mutex);
  recorder().traps.clear();
  recorder().resolved.clear();
}

void KitTest::TearDown() {
  memory_.reset();
}

void KitTest::Commit(uint32_t address, uint32_t size) {
  ASSERT_TRUE(memory_->Commit(address, size));
}

std::vector<TrapReport> KitTest::trap_reports() {
  std::lock_guard lock(recorder().mutex);
  return recorder().traps;
}

std::vector<uint32_t> KitTest::resolved_calls() {
  std::lock_guard lock(recorder().mutex);
  return recorder().resolved;
}

}  // namespace translation::testing
