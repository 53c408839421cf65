// Queries of an overlapped request block.
#pragma once

#include <cstdint>

#include "console/xam/online_records.h"

namespace console::xam {

// kErrorIoIncomplete while the request is pending, otherwise its extended error (0 for a
// request that succeeded, and for a block no request used).
uint32_t XGetOverlappedExtendedError(const XOverlapped* overlapped);
// kErrorIoIncomplete while pending; otherwise kErrorSuccess with the result word (an item
// count) in `result`, or kErrorFunctionFailed for a failed request. Requests complete in
// bounded time on their own, so `wait` changes nothing.
uint32_t XGetOverlappedResult(const XOverlapped* overlapped, uint32_t* result, bool wait);

// A request completes on the thread that presents frames and is polled on the title's: the
// status word is stored last, with release, and read with acquire, so a reader that sees a
// request done sees its result and extended error too.
void PublishOverlappedStatus(XOverlapped* overlapped, uint32_t status);
uint32_t OverlappedStatus(const XOverlapped* overlapped);

}  // namespace console::xam
