// The process-wide lock of the guest's interrupt-disable region.
#pragma once

#include <mutex>

namespace kiln::thread {

struct global_critical_region {
  // Recursive, so one thread may nest regions.
  static std::recursive_mutex& mutex();
};

}  // namespace kiln::thread
