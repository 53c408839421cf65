// The handle-close queue: finished tasks hand over the enumeration and session handles
// they still own, and a thread of its own closes them off the main thread.
#pragma once

#include <cstdint>

#include "translation/guest_context.h"

namespace starvane {

// Queues `handle` for closing and wakes the thread; nothing for kNoHandle (-1).
void QueueHandleClose(uint32_t handle);

// Makes the queue's lock and event; false when the event cannot be made, and handles are
// then closed at once by QueueHandleClose.
bool InitHandleCloseQueue();

// The thread's start routine: waits for the event, then closes every queued handle (the
// last queued first), forever. It ends in its wait when the title terminates.
void HandleCloseThread(translation::GuestContext& ctx, uint8_t* base);

}  // namespace starvane
