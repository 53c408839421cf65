// Seeded white noise from our own generator (xorshift32 over a mixed seed), so the same seed
// gives the same samples on every machine and compiler.
#pragma once

#include <cstdint>

namespace starvane::pack::synth {

class Noise {
 public:
  explicit Noise(uint32_t seed);
  // A sample evenly spread over [-1, 1).
  double Next();

 private:
  uint32_t state_;
};

}  // namespace starvane::pack::synth
