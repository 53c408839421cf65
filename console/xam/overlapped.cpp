/*
 * Publishes and reads the status word of an overlapped block atomically, and derives the title's
 * polling answers from it. Both queries load the status first and read the block's other words
 * only once it is no longer pending.
 */
#include "console/xam/overlapped.h"

#include <atomic>

#include "console/kernel/win32_errors.h"

namespace console::xam {

uint32_t XGetOverlappedExtendedError(const XOverlapped* overlapped) {
  if (OverlappedStatus(overlapped) == kErrorIoPending) {
    return kErrorIoIncomplete;
  }
  return overlapped->extendedError;
}

uint32_t XGetOverlappedResult(const XOverlapped* overlapped, uint32_t* result, bool /*wait*/) {
  const uint32_t status = OverlappedStatus(overlapped);
  if (status == kErrorIoPending) {
    return kErrorIoIncomplete;
  }
  if (result != nullptr) {
    *result = overlapped->result;
  }
  // The result word is handed out for a failed request too, where Complete has set it to 0.
  return status == 0 ? kErrorSuccess : kErrorFunctionFailed;
}

void PublishOverlappedStatus(XOverlapped* overlapped, uint32_t status) {
  std::atomic_ref<uint32_t>(overlapped->status).store(status, std::memory_order_release);
}

uint32_t OverlappedStatus(const XOverlapped* overlapped) {
  // A load writes nothing; atomic_ref only takes a non-const object.
  return std::atomic_ref<uint32_t>(const_cast<uint32_t&>(overlapped->status))
      .load(std::memory_order_acquire);
}

}  // namespace console::xam
