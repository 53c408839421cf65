// Queries of an overlapped request block.
#pragma once

#include <cstdint>

#include "console/xam/online_records.h"

namespace console::xam {

// kErrorIoIncomplete while the request is pending, otherwise its extended error (0 for a
// request that succeeded, and for a block no request used).
uint32_t XGetOverlappedExtendedError(const XOverlapped* overlapped);

}  // namespace console::xam
