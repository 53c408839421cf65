// Integer division as the guest hardware defines its undefined cases: a zero divisor
// leaves 0, and the most negative value divided by -1 leaves the most negative value.
#pragma once

#include <concepts>
#include <limits>

#include "translation/trap.h"

namespace translation {

// divw, divwu, divd, divdu (width and signedness from T).
template <std::integral T>
constexpr T Divide(T dividend, T divisor) {
  if (divisor == 0) {
    return 0;
  }
  if constexpr (std::is_signed_v<T>) {
    if (dividend == std::numeric_limits<T>::min() && divisor == -1) {
      return dividend;
    }
  }
  return dividend / divisor;
}

// A division the guest code guarded with a zero-divisor trap: the trap is reported first.
template <std::integral T>
T GuardedDivide(GuestContext& ctx, uint8_t* base, T dividend, T divisor) {
  if (divisor == 0) {
    ppc_trap(ctx, base, kTrapConditional);
  }
  return Divide(dividend, divisor);
}

}  // namespace translation
