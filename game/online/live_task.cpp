#include "game/online/live_task.h"

#include "console/xam/overlapped.h"
#include "kiln/base/never_destroyed.h"

namespace starvane {

bool LiveTask::Poll() {
  if (console::xam::OverlappedStatus(&overlapped) == console::xam::kErrorIoPending) {
    return true;
  }
  const uint32_t error = console::xam::XGetOverlappedExtendedError(&overlapped);
  if (error == 0 || stepAgain != 0) {
    stepAgain = 0;
    return Step();
  }
  OnFailed(error);
  return false;
}

// A delayed online request completes its task's overlapped record as a frame is presented,
// and the main loop polls the tasks, until the process ends.
PendingTasks& GetPendingTasks() {
  static kiln::NeverDestroyed<PendingTasks> tasks;
  return *tasks;
}

void AppendLiveTask(std::unique_ptr<LiveTask> task) {
  PendingTasks& tasks = GetPendingTasks();
  LiveTask* added = task.get();
  if (tasks.head == nullptr) {
    tasks.head = std::move(task);
  } else {
    tasks.tail->next = std::move(task);
  }
  tasks.tail = added;
}

std::unique_ptr<LiveTask>& LiveRunningTask() {
  static kiln::NeverDestroyed<std::unique_ptr<LiveTask>> running;
  return *running;
}

bool IsLiveIdle() {
  return LiveRunningTask() == nullptr && GetPendingTasks().head == nullptr;
}

void FinishCurrentTask() {
  std::unique_ptr<LiveTask>& running = LiveRunningTask();
  if (running == nullptr) {
    return;
  }
  running->OnFinished();
  running.reset();
}

}  // namespace starvane
