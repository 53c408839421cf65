// Kernel objects of the guest: reference-counted, and waitable until signalled.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

#include "kiln/runtime/status.h"

namespace kiln::system {

class KernelState;

class XObject {
 public:
  explicit XObject(KernelState& kernel_state) : kernel_state_(kernel_state) {}
  virtual ~XObject() = default;
  XObject(const XObject&) = delete;
  XObject& operator=(const XObject&) = delete;

  KernelState& kernel_state() const { return kernel_state_; }

  // A new object holds one reference; the last Release deletes it.
  void Retain() { references_.fetch_add(1, std::memory_order_relaxed); }
  void Release();

  // Waits until the object is signalled. `timeout` null waits without limit; otherwise it
  // is in 100-ns units of game time, negative relative to now, zero or positive absolute
  // (zero polls). A wait made on a guest thread ends with kStatusThreadIsTerminating once
  // the title is terminated. The reason, mode and alertable arguments keep the console's
  // signature; no APCs are queued here, so an alertable wait is an ordinary wait.
  Status Wait(uint32_t wait_reason, uint32_t processor_mode, bool alertable,
              const int64_t* timeout);

 protected:
  // Under the wait lock: true when a wait is satisfied now. Objects that a satisfied wait
  // consumes (auto-reset events, semaphores) take their signal here.
  virtual bool SatisfyWait() = 0;
  // Changes the wait state under the wait lock, then wakes every wait to re-check.
  void ChangeWaitState(const std::function<void()>& change);

 private:
  KernelState& kernel_state_;
  std::atomic<uint32_t> references_{1};
};

// Holds one counted reference to a kernel object.
template <typename T>
class object_ref {
 public:
  object_ref() = default;
  // Takes over a reference the caller already holds.
  explicit object_ref(T* adopted) : object_(adopted) {}
  object_ref(const object_ref& other) : object_(other.object_) {
    if (object_ != nullptr) {
      object_->Retain();
    }
  }
  object_ref(object_ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  object_ref& operator=(object_ref other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~object_ref() { reset(); }

  // A new reference to an object the caller does not hold one of.
  static object_ref Retained(T* object) {
    if (object != nullptr) {
      object->Retain();
    }
    return object_ref(object);
  }

  void reset() {
    if (T* object = std::exchange(object_, nullptr)) {
      object->Release();
    }
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};

}  // namespace kiln::system
