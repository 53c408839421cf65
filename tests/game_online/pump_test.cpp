// The pump runs one task at a time, in order, and polls the running one every frame; the
// handle-close thread closes what finished tasks hand over.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "console/kernel/events.h"
#include "console/kernel/handles.h"
#include "console/xam/online_records.h"
#include "game/online/handle_close.h"
#include "game/online/live_pump.h"
#include "game/online/live_task.h"
#include "game/online/session_tasks.h"
#include "kiln/chrono/frame_clock.h"
#include "tests/game_online/online_fixture.h"

namespace starvane {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The log is global because the pump destroys a task as soon as it ends, and the log must still be
// there to take the destructor's line and to be read afterwards.
std::vector<std::string> calls;

// What one call of Step does: leave the status word as a request would, and answer.
struct StepScript {
  // False means the task is done. True means a request was made, and the status word then tells
  // the pump whether it is pending, complete or failed.
  bool answer = false;
  uint32_t status = 0;
  uint32_t extendedError = 0;
  uint8_t stepAgain = 0;
};

// Stands in for a real task and makes no platform calls. Each Step plays the next script entry and
// the overrides log their calls, so a test can compare the exact order in which the pump uses a
// task.
class ScriptedTask final : public LiveTask {
 public:
  ScriptedTask(std::string name, std::vector<StepScript> script)
      : name_(std::move(name)), script_(std::move(script)) {}
  ~ScriptedTask() override { calls.push_back(name_ + " destroyed"); }

  bool Step() override {
    calls.push_back(fmt::format("{} step {}", name_, step));
    // The step number was logged before it moves on here. A Step beyond the script makes at()
    // throw, so an unexpected extra call can't pass unnoticed.
    const StepScript& now = script_.at(static_cast<size_t>(step++));
    overlapped.status = now.status;
    overlapped.extendedError = now.extendedError;
    stepAgain = now.stepAgain;
    return now.answer;
  }
  void OnFinished() override { calls.push_back(name_ + " finished"); }
  void OnFailed(uint32_t error) override {
    calls.push_back(fmt::format("{} failed {:08X}", name_, error));
  }

 private:
  std::string name_;
  std::vector<StepScript> script_;
};

constexpr uint32_t kPending = console::xam::kErrorIoPending;
constexpr uint32_t kFailed = console::xam::kErrorFunctionFailed;
constexpr uint32_t kError = console::xam::kExtendedErrorFailed;

class PumpTest : public ::testing::Test {
 protected:
  // Dropping leftover tasks logs their destruction after the log was cleared, so a test that
  // starts with tasks left over has to clear it again before it compares.
  void SetUp() override {
    calls.clear();
    GetPendingTasks() = PendingTasks{};
    LiveRunningTask().reset();
  }
  void Add(std::string name, std::vector<StepScript> script) {
    AppendLiveTask(std::make_unique<ScriptedTask>(std::move(name), std::move(script)));
  }
};

TEST_F(PumpTest, EmptyListDoesNothing) {
  EXPECT_TRUE(IsLiveIdle());
  PumpLiveTasks();
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(IsLiveIdle());
}

TEST_F(PumpTest, ListHeadAndTail) {
  Add("a", {{}});
  // The list owns its tasks through head, while tail is a plain pointer to the last one. With a
  // single task both name the same object.
  PendingTasks& pending = GetPendingTasks();
  EXPECT_EQ(pending.head.get(), pending.tail);
  Add("b", {{}});
  EXPECT_NE(pending.head.get(), pending.tail);
  PumpLiveTasks();
  EXPECT_EQ(pending.head, nullptr);
  // Tail has to be cleared with the last task. Left as it was, it would point to a destroyed task,
  // and the next append would use it.
  EXPECT_EQ(pending.tail, nullptr);
}

TEST_F(PumpTest, FramesOfTasks) {
  struct Case {
    const char* name;
    std::vector<StepScript> script;
    std::vector<std::vector<std::string>> frames;  // the calls of each frame
  } cases[] = {
      {"a first Step that is done ends the task and starts the next in the same frame",
       {{false}},
       {{"t step 0", "t finished", "t destroyed", "next step 0", "next finished",
         "next destroyed"}}},
      {"a request done before the first poll is evaluated in its frame",
       {{true, 0}, {false}},
       {{"t step 0", "t step 1", "t finished", "t destroyed", "next step 0", "next finished",
         "next destroyed"}}},
      {"a pending request keeps the task running into the next frames",
       {{true, kPending}, {false}},
       {{"t step 0"}, {}}},
      {"a failure ends the task with OnFailed",
       {{true, kFailed, kError}},
       {{"t step 0", "t failed 8007065B", "t finished", "t destroyed", "next step 0",
         "next finished", "next destroyed"}}},
      {"a failure with stepAgain steps on",
       {{true, kFailed, kError, 1}, {false}},
       {{"t step 0", "t step 1", "t finished", "t destroyed", "next step 0", "next finished",
         "next destroyed"}}},
  };
  // In each case a second task waits behind the scripted one. Its lines show whether the pump
  // moved on within the same frame, and their absence shows that the first task still holds its
  // place.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // GoogleTest calls SetUp once per test, not per case. The pending case ends with one task
    // running and one waiting, and both must be gone before the next case.
    SetUp();
    Add("t", c.script);
    Add("next", {{false}});
    for (const std::vector<std::string>& frame : c.frames) {
      calls.clear();
      // In the pending case the second frame logs nothing: the status word is polled, but Step is
      // not called until it changes. On a failure OnFailed comes before OnFinished, and the task
      // is destroyed after both.
      PumpLiveTasks();
      EXPECT_THAT(calls, ElementsAreArray(frame));
    }
  }
}

TEST_F(PumpTest, IdleOnlyWhenNothingRunsOrWaits) {
  Add("t", {{true, kPending}, {false}});
  EXPECT_FALSE(IsLiveIdle()) << "pending";
  PumpLiveTasks();
  ASSERT_EQ(GetPendingTasks().head, nullptr);
  EXPECT_FALSE(IsLiveIdle()) << "running, with an empty pending list";
  // Writing the status word by hand plays the part of a request that completes between two frames.
  // The next pump sees it and calls the second scripted step, which ends the task.
  LiveRunningTask()->overlapped.status = 0;
  PumpLiveTasks();
  EXPECT_TRUE(IsLiveIdle());
}

using HandleCloseTest = testing::OnlineTest;

TEST_F(HandleCloseTest, QueuedHandlesAreClosedByTheThread) {
  RunOnGuestThread([] {
    std::vector<console::kernel::Handle> handles;
    for (int i = 0; i < 3; ++i) {
      handles.push_back(console::kernel::CreateEvent(true, false));
    }
    QueueHandleClose(kNoHandle);  // nothing to close, and no wake-up
    for (console::kernel::Handle handle : handles) {
      QueueHandleClose(handle);
    }
    // Closing happens on another thread at its own time, so a single look could come too early.
    // Each handle is therefore waited for.
    for (console::kernel::Handle handle : handles) {
      EXPECT_TRUE(ClosedByTheThread(handle));
    }
  });
  // The fixture's tear-down terminates the title while the thread waits: it must end.
}

}  // namespace
}  // namespace starvane
