/*
 * Events are kernel objects reached through handles. Setting or resetting one looks up its handle,
 * checks the object's type and changes the flag through ChangeWaitState; waits test and consume
 * that flag through SatisfyWait.
 */
#include "console/kernel/events.h"

#include "console/kernel/guest_thread.h"

namespace console::kernel {
namespace {

class XEvent final : public kiln::system::XObject {
 public:
  XEvent(kiln::system::KernelState& kernel, bool manual_reset, bool signalled)
      : XObject(kernel), manual_reset_(manual_reset), signalled_(signalled) {}

  void Set() {
    ChangeWaitState([this] { signalled_ = true; });
  }
  void Reset() {
    ChangeWaitState([this] { signalled_ = false; });
  }

 protected:
  // Testing and consuming the signal happen in one step under the wait lock, so two waiters cannot
  // both pass on one signal of an auto-reset event.
  bool SatisfyWait() override {
    if (!signalled_) {
      return false;
    }
    if (!manual_reset_) {
      signalled_ = false;
    }
    return true;
  }

 private:
  const bool manual_reset_;
  bool signalled_;  // under the wait lock
};

// Null when the handle names another kind of object, such as a thread. The pointer is borrowed
// from `object`.
XEvent* AsEvent(const kiln::system::object_ref<kiln::system::XObject>& object) {
  return dynamic_cast<XEvent*>(object.get());
}

}  // namespace

Handle CreateEvent(bool manual_reset, bool initial_state) {
  kiln::system::KernelState* kernel = CurrentKernel();
  if (kernel == nullptr) {
    return kNullHandle;
  }
  return CreateHandle(kiln::system::object_ref<kiln::system::XObject>(
      new XEvent(*kernel, manual_reset, initial_state)));
}

bool SetEvent(Handle event) {
  // This reference keeps the event alive until Set returns, even if another thread closes the
  // handle meanwhile.
  auto object = LookupHandle(event);
  XEvent* target = AsEvent(object);
  if (target == nullptr) {
    return false;
  }
  target->Set();
  return true;
}

bool ResetEvent(Handle event) {
  auto object = LookupHandle(event);
  XEvent* target = AsEvent(object);
  if (target == nullptr) {
    return false;
  }
  target->Reset();
  return true;
}

}  // namespace console::kernel
