// Online tasks: asynchronous work of the title (session, score, achievement and profile
// requests) queued first in, first out on the pending list and run one at a time from
// the frame loop. The main thread alone touches the list and the tasks.
#pragma once

#include <cstdint>
#include <memory>

namespace starvane {

// The platform's request block, reused for each of a task's successive requests.
struct OverlappedBlock {
  uint32_t status = 0;  // kept at 997 while a request is pending
  uint32_t result = 0;
  uint32_t context = 0;
  uint32_t event = 0;
  uint32_t completionRoutine = 0;
  uint32_t completionContext = 0;
  uint32_t extendedError = 0;
};

class LiveTask {
 public:
  LiveTask() = default;
  virtual ~LiveTask() = default;
  LiveTask(const LiveTask&) = delete;
  LiveTask& operator=(const LiveTask&) = delete;

  OverlappedBlock overlapped;
  int32_t step = 0;
  uint8_t stepAgain = 0;
  std::unique_ptr<LiveTask> next;  // the pending list's link
};

// The pending list: it owns its tasks, the first one owning the rest through `next`.
struct PendingTasks {
  std::unique_ptr<LiveTask> head;
  LiveTask* tail = nullptr;
};
PendingTasks& GetPendingTasks();

// Links `task` behind the last pending task.
void AppendLiveTask(std::unique_ptr<LiveTask> task);

// No online work waits. Over the pending list until the pump has a running-task slot.
bool IsLiveIdle();

}  // namespace starvane
