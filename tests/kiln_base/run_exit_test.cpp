// The run's one way out. It ends the process, so each case runs in a child of its own.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kiln/run_end/run_end_tasks.h"
#include "kiln/run_end/run_exit.h"
#include "kiln/run_end/run_outputs.h"

namespace kiln {
namespace {

using ::testing::AllOf;
using ::testing::ExitedWithCode;
using ::testing::HasSubstr;
using ::testing::Not;

class RunExitDeathTest : public ::testing::Test {
 protected:
  RunExitDeathTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The state letter /proc shows for the thread `tid` of this process (R, S, D, ...).
char ThreadState(pid_t tid) {
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  const std::string text{std::istreambuf_iterator<char>(stat), {}};
  // The name in parentheses may hold spaces: the state follows its closing one.
  const size_t name_end = text.rfind(')');
  return name_end == std::string::npos || name_end + 2 >= text.size() ? '?' : text[name_end + 2];
}

TEST_F(RunExitDeathTest, TheTitleStopsFirstThenTheRunEndTasksRunAndTheProcessEndsWithTheCode) {
  EXPECT_EXIT(
      {
        SetTitleStopForExit([] { std::fputs("title stopped\n", stderr); });
        AddRunEndTask([] { std::fputs("run-end task\n", stderr); });
        ExitRun(7);
      },
      ExitedWithCode(7), "title stopped\nrun-end task\n");
}

TEST_F(RunExitDeathTest, AnOutputAskedForAndNotWrittenEndsTheRunWithOne) {
  EXPECT_EXIT(
      {
        ExpectOutput("screenshot of frame 3 (shot.png)");
        ExitRun(0);
      },
      ExitedWithCode(1), "");
}

// A second caller comes while the first stops the title, as when two threads find the X
// display gone: it never returns, and the process ends with the first caller's code.
TEST_F(RunExitDeathTest, ASecondCallerNeverReturns) {
  EXPECT_EXIT(
      {
        static std::atomic<pid_t> second{0};
        SetTitleStopForExit([] {
          // Once: an exit that let the second caller through would run the step again.
          static bool started = false;
          if (std::exchange(started, true)) {
            return;
          }
          std::thread([] {
            second = gettid();
            ExitRun(5);
          }).detach();
          // Until the second caller sleeps for good, or has ended the process itself.
          while (second == 0 || ThreadState(second) != 'S') {
            std::this_thread::yield();
          }
        });
        ExitRun(7);
      },
      ExitedWithCode(7), "");
}

// Whatever the end waits on, the process ends with the run's code once the bound has
// passed: an exit whose step that stops the title never returns, and an orderly end whose
// tear-down never finishes.
TEST_F(RunExitDeathTest, AnEndThatNeverFinishesEndsWithItsCodeAtTheBound) {
  EXPECT_EXIT(
      {
        SetTitleStopForExit([] {
          for (;;) {
            pause();
          }
        });
        ExitRun(7);
      },
      ExitedWithCode(7), "");
  EXPECT_EXIT(
      {
        BeginOrderlyEnd(4);
        for (;;) {
          pause();
        }
      },
      ExitedWithCode(4), "");
}

// A hang-up or a lost display that comes once the orderly end has begun leaves the end to
// it: the exit neither runs beside the tear-down nor returns.
TEST_F(RunExitDeathTest, OnceTheOrderlyEndHasBegunAnExitDoesNothing) {
  EXPECT_EXIT(
      {
        BeginOrderlyEnd(3);
        static std::atomic<pid_t> exiting{0};
        std::thread([] {
          exiting = gettid();
          ExitRun(5, [] { std::fputs("the exit ran\n", stderr); });
        }).detach();
        while (exiting == 0 || ThreadState(exiting) != 'S') {
          std::this_thread::yield();
        }
        std::fputs("torn down\n", stderr);
        std::exit(3);
      },
      ExitedWithCode(3), AllOf(HasSubstr("torn down"), Not(HasSubstr("the exit ran"))));
}

// The thread that began the orderly end may meet the exit itself (Xlib's handler for a
// display lost in the tear-down): it ends the process at once with the orderly end's code,
// having said why and run the run-end tasks, instead of waiting for the bound.
TEST_F(RunExitDeathTest, AnExitOnTheThreadThatBeganTheOrderlyEndEndsAtOnce) {
  EXPECT_EXIT(
      {
        AddRunEndTask([] { std::fputs("run-end task\n", stderr); });
        BeginOrderlyEnd(3);
        ExitRun(5, [] { std::fputs("the reason\n", stderr); });
      },
      ExitedWithCode(3), "the reason\nrun-end task\n");
}

}  // namespace
}  // namespace kiln
