// The online pump of every frame and its start-up.
#include "game/online/live_pump.h"

#include "console/kernel/handles.h"
#include "console/kernel/threads.h"
#include "game/online/handle_close.h"
#include "game/online/live_task.h"
#include "translation/guest_addresses.h"

namespace starvane {

void StartHandleCloseThread() {
  if (!InitHandleCloseQueue()) {
    return;
  }
  // The thread runs for the life of the title; its handle is not needed.
  console::kernel::CloseHandle(
      console::kernel::CreateThread(0, translation::kHandleCloseThreadAddress, 0, "handle close"));
}

void PumpLiveTasks() {
  std::unique_ptr<LiveTask>& running = LiveRunningTask();
  PendingTasks& pending = GetPendingTasks();
  for (;;) {
    if (running == nullptr) {
      if (pending.head == nullptr) {
        return;
      }
      running = std::move(pending.head);
      pending.head = std::move(running->next);
      if (pending.head == nullptr) {
        pending.tail = nullptr;
      }
      if (!running->Step()) {
        FinishCurrentTask();
        continue;  // the next pending task may start in this frame
      }
    }
    if (running->Poll()) {
      return;
    }
    FinishCurrentTask();
  }
}

}  // namespace starvane
