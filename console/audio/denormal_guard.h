// Flushes denormal floats to zero while the mixer renders. Filters and reverb tails on
// silent voices decay into denormals, which cost a hundred times a normal operation;
// the thread's own floating-point mode is restored afterwards, so title code running on
// the same thread keeps its rules.
#pragma once

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace console::audio {

class DenormalGuard {
 public:
#if defined(__SSE__)
  DenormalGuard() : saved_(_mm_getcsr()) {
    _mm_setcsr(saved_ | kFlushToZero | kDenormalsAreZero);
  }
  ~DenormalGuard() {
    _mm_setcsr(saved_);
  }
#endif
  DenormalGuard(const DenormalGuard&) = delete;
  DenormalGuard& operator=(const DenormalGuard&) = delete;

 private:
#if defined(__SSE__)
  static constexpr unsigned kFlushToZero = 0x8000;
  static constexpr unsigned kDenormalsAreZero = 0x0040;
  unsigned saved_;
#endif
};

}  // namespace console::audio
