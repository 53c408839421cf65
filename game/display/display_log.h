// The display's log category.
#pragma once

#include "kiln/logging/logging.h"

namespace starvane {

inline uint32_t DisplayLog() {
  return KILN_LOG_CATEGORY("display");
}

}  // namespace starvane
