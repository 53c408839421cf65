// Condition fields as compares and record forms write them.
#pragma once

#include <concepts>

#include "translation/guest_context.h"

namespace translation {

// cmpw/cmplw/cmpd/cmpld (signedness from T): lt, gt and eq, and so copied from XER.SO.
template <std::integral T>
void Compare(GuestConditionField& field, T a, T b, const GuestContext& ctx) {
  field.lt = a < b;
  field.gt = a > b;
  field.eq = a == b;
  field.so = ctx.xer_so;
}

// Record forms: cr0 from a signed comparison of the 32- or 64-bit result with zero.
template <std::signed_integral T>
void SetCr0(GuestContext& ctx, T result) {
  Compare<T>(ctx.cr0, result, 0, ctx);
}

}  // namespace translation
