// The work owed at the end of a run.
#include <gtest/gtest.h>

#include "kiln/run_end/run_end_tasks.h"

namespace kiln {
namespace {

// A title started twice in one process adds its tasks twice; what they owe is logged once.
TEST(RunEndTasks, ATaskAddedAgainRunsOnce) {
  static int runs;
  runs = 0;
  const RunEndTask task = [] { ++runs; };
  AddRunEndTask(task);
  AddRunEndTask(task);
  CallRunEndTasks();
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace kiln
