#include "kiln/runtime/global_critical_region.h"

namespace kiln::thread {

std::recursive_mutex& global_critical_region::mutex() {
  static auto* mutex = new std::recursive_mutex();  // guest threads may outlive statics
  return *mutex;
}

}  // namespace kiln::thread
