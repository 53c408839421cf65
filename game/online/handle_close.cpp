/*
 * Passes handles to a closing thread through a linked list used as a stack: QueueHandleClose
 * pushes a node and sets the event, and HandleCloseThread wakes and pops until the list is empty.
 * InitHandleCloseQueue must run before that thread, which waits on its event; while there is no
 * event, handles are closed on the caller's thread.
 */
#include "game/online/handle_close.h"

#include <new>

#include "console/kernel/critical_section.h"
#include "console/kernel/events.h"
#include "console/kernel/handles.h"
#include "console/kernel/waits.h"
#include "console/kernel/win32_errors.h"
#include "game/online/session_tasks.h"

namespace starvane {
namespace {

struct HandleCloseNode {
  HandleCloseNode* next = nullptr;
  uint32_t handle = kNoHandle;
};

HandleCloseNode* handleCloseList = nullptr;  // under handleCloseLock
console::kernel::Handle handleCloseEvent = console::kernel::kNullHandle;
console::kernel::CriticalSection handleCloseLock;

// Unlinks the newest node, or returns null when none is queued. The caller then owns the node and
// can close and delete it without holding the lock.
HandleCloseNode* TakeHead() {
  console::kernel::RtlEnterCriticalSection(&handleCloseLock);
  HandleCloseNode* node = handleCloseList;
  if (node != nullptr) {
    handleCloseList = node->next;
  }
  console::kernel::RtlLeaveCriticalSection(&handleCloseLock);
  return node;
}

}  // namespace

void QueueHandleClose(uint32_t handle) {
  if (handle == kNoHandle) {
    return;
  }
  auto* node = handleCloseEvent != console::kernel::kNullHandle ? new (std::nothrow) HandleCloseNode
                                                                : nullptr;
  if (node == nullptr) {
    console::kernel::CloseHandle(handle);  // closed now rather than lost
    return;
  }
  node->handle = handle;
  console::kernel::RtlEnterCriticalSection(&handleCloseLock);
  node->next = handleCloseList;
  handleCloseList = node;
  console::kernel::RtlLeaveCriticalSection(&handleCloseLock);
  // Set only after the node is linked, so the woken thread finds it.
  console::kernel::SetEvent(handleCloseEvent);
}

bool InitHandleCloseQueue() {
  console::kernel::RtlInitializeCriticalSection(&handleCloseLock);
  handleCloseEvent = console::kernel::CreateEvent(false, false);
  return handleCloseEvent != console::kernel::kNullHandle;
}

void HandleCloseThread(translation::GuestContext& /*ctx*/, uint8_t* /*base*/) {
  for (;;) {
    console::kernel::WaitForSingleObject(handleCloseEvent, console::kInfinite);
    // Several sets may merge into one wake, so the list is emptied each time. A handle pushed
    // after the last empty look sets the event again and is not missed.
    while (HandleCloseNode* node = TakeHead()) {
      console::kernel::CloseHandle(node->handle);
      delete node;
    }
  }
}

}  // namespace starvane
