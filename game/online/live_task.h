// Online tasks: asynchronous work of the title (session, score, achievement and profile
// requests) queued first in, first out on the pending list and run one at a time from
// the frame loop. The main thread alone touches the list and the tasks.
#pragma once

#include <cstdint>
#include <memory>

#include "console/xam/online_records.h"

namespace starvane {

// The platform's request block, reused for each of a task's successive requests.
using OverlappedBlock = console::xam::XOverlapped;

class LiveTask {
 public:
  LiveTask() = default;
  virtual ~LiveTask() = default;
  LiveTask(const LiveTask&) = delete;
  LiveTask& operator=(const LiveTask&) = delete;

  // Issues the next request or evaluates the completed one: true while a request is in
  // flight, false once the task is done.
  virtual bool Step() { return false; }
  // True while the last request is pending; then Step after a success (or with
  // stepAgain set), OnFailed and false after a failure.
  virtual bool Poll();
  virtual void OnFinished() {}
  // `error` is the failed request's extended error.
  virtual void OnFailed(uint32_t /*error*/) {}

  OverlappedBlock overlapped;
  int32_t step = 0;
  uint8_t stepAgain = 0;           // the next Poll steps on even after a failed request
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

// The task that runs now; null when none does.
std::unique_ptr<LiveTask>& LiveRunningTask();

// No task runs and none is pending.
bool IsLiveIdle();

// Finishes the running task (OnFinished, then destroyed); nothing when none runs.
void FinishCurrentTask();

}  // namespace starvane
