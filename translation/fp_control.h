// Floating-point control: the context's FPSCR field is an MXCSR image, and translated
// code keeps the host's MXCSR in step with it.
#pragma once

#include <xmmintrin.h>

#include <cstdint>

#include "translation/guest_context.h"

namespace translation {

inline constexpr uint32_t kMxcsrFlushModes = 0x8040;  // flush-to-zero, denormals-are-zero
inline constexpr uint32_t kMxcsrExceptionMasks = 0x1F80;
inline constexpr uint32_t kMxcsrRounding = 0x6000;

// Before floating-point work: guest code never runs with flush-to-zero or
// denormals-are-zero, so an image with either is cleared (all exceptions masked, rounding
// and status kept) and loaded. One compare when nothing needs doing.
inline void EnsureFlushModesOff(GuestContext& ctx) {
  if ((ctx.fpscr & kMxcsrFlushModes) != 0) {
    ctx.fpscr = (ctx.fpscr & ~(kMxcsrFlushModes | kMxcsrExceptionMasks)) | kMxcsrExceptionMasks;
    _mm_setcsr(ctx.fpscr);
  }
}

// mffs: refreshes the image from MXCSR and answers the guest rounding mode
// (0 nearest, 1 toward zero, 2 toward +infinity, 3 toward -infinity).
inline uint32_t ReadRoundingMode(GuestContext& ctx) {
  ctx.fpscr = _mm_getcsr();
  static constexpr uint32_t kGuestMode[4] = {0, 3, 2, 1};  // by MXCSR rounding control
  return kGuestMode[(ctx.fpscr & kMxcsrRounding) >> 13];
}

// mtfsf, mtfsfi: sets the guest rounding mode (low two bits of `mode`).
inline void SetRoundingMode(GuestContext& ctx, uint32_t mode) {
  static constexpr uint32_t kMxcsrMode[4] = {0x0000, 0x6000, 0x4000, 0x2000};
  ctx.fpscr = (ctx.fpscr & ~(kMxcsrRounding | kMxcsrExceptionMasks)) | kMxcsrMode[mode & 3] |
              kMxcsrExceptionMasks;
  _mm_setcsr(ctx.fpscr);
}

}  // namespace translation
