#include "kiln/run_end/run_end_tasks.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace kiln {
namespace {

struct Tasks {
  std::mutex mutex;
  std::vector<RunEndTask> added;
};

Tasks& State() {
  static Tasks* tasks = new Tasks();  // the title's threads may outlive statics
  return *tasks;
}

}  // namespace

void AddRunEndTask(RunEndTask task) {
  Tasks& tasks = State();
  std::lock_guard lock(tasks.mutex);
  if (std::find(tasks.added.begin(), tasks.added.end(), task) == tasks.added.end()) {
    tasks.added.push_back(task);
  }
}

void CallRunEndTasks() {
  Tasks& tasks = State();
  std::vector<RunEndTask> added;
  {
    // A task may log, and the log may be slow: none is run under the lock.
    std::lock_guard lock(tasks.mutex);
    added = tasks.added;
  }
  for (RunEndTask task : added) {
    task();
  }
}

}  // namespace kiln
