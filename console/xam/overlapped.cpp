#include "console/xam/overlapped.h"

#include <atomic>

namespace console::xam {

uint32_t XGetOverlappedExtendedError(const XOverlapped* overlapped) {
  if (overlapped->status == kErrorIoPending) {
    return kErrorIoIncomplete;
  }
  std::atomic_thread_fence(std::memory_order_acquire);
  return overlapped->extendedError;
}

}  // namespace console::xam
