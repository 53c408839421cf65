#include "tools/pack/synth/noise.h"

namespace starvane::pack::synth {

Noise::Noise(uint32_t seed) {
  // Spread neighbouring seeds apart; xorshift must never hold 0.
  uint32_t mixed = seed * 2654435761u + 0x9E3779B9u;
  mixed ^= mixed >> 16;
  state_ = mixed != 0 ? mixed : 1u;
}

double Noise::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<double>(state_ >> 8) / double(1u << 23) - 1.0;
}

}  // namespace starvane::pack::synth
