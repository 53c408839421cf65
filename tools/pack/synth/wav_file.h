// A RIFF WAVE file of 16-bit samples, for listening to what the pack tool made.
#pragma once

#include <cstdint>
#include <vector>

namespace starvane::pack::synth {

std::vector<uint8_t> WavFileBytes(const std::vector<int16_t>& samples, uint32_t channels,
                                  uint32_t rate);

}  // namespace starvane::pack::synth
