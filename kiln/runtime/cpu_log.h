// Log category "cpu": what guest execution reports (traps, unknown call targets).
#pragma once

#include "kiln/logging/logging.h"

namespace kiln::runtime {

inline uint32_t CpuLogCategory() {
  return KILN_LOG_CATEGORY("cpu");
}

}  // namespace kiln::runtime
