#include "console/xam/overlapped.h"

#include <atomic>

#include "console/kernel/win32_errors.h"

namespace console::xam {

uint32_t XGetOverlappedExtendedError(const XOverlapped* overlapped) {
  if (overlapped->status == kErrorIoPending) {
    return kErrorIoIncomplete;
  }
  std::atomic_thread_fence(std::memory_order_acquire);
  return overlapped->extendedError;
}

uint32_t XGetOverlappedResult(const XOverlapped* overlapped, uint32_t* result, bool /*wait*/) {
  if (overlapped->status == kErrorIoPending) {
    return kErrorIoIncomplete;
  }
  std::atomic_thread_fence(std::memory_order_acquire);
  if (result != nullptr) {
    *result = overlapped->result;
  }
  return overlapped->status == 0 ? kErrorSuccess : kErrorFunctionFailed;
}

}  // namespace console::xam
