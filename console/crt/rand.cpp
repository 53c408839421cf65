/*
 * Draws 15-bit numbers by stepping a per-thread 32-bit state that wraps on overflow.
 */
#include "console/crt/rand.h"

#include <cstdint>

namespace console::crt {
namespace {

thread_local uint32_t seed = 1;

}  // namespace

int rand() {
  seed = seed * 214013u + 2531011u;
  // From seed 1 the first state is 2745024, which gives 41.
  return static_cast<int>((seed >> 16) & kRandMax);
}

unsigned RandState() {
  return seed;
}

}  // namespace console::crt
