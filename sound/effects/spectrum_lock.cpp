/*
 * Gives all callers the same mutex, created on the first call.
 */
#include "sound/effects/spectrum_lock.h"

namespace starvane {

std::mutex& SpectrumLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace starvane
