#include "game/online/live_task.h"

namespace starvane {

PendingTasks& GetPendingTasks() {
  static PendingTasks tasks;
  return tasks;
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

bool IsLiveIdle() {
  return GetPendingTasks().head == nullptr;
}

}  // namespace starvane
