// The one sample format the library plays: the PCM data of the title's wave banks is
// 16-bit signed, big-endian (the byte order of every field of a wave bank), channels
// interleaved frame by frame. Decoded samples are floats in [-1, 1).
#pragma once

#include <cstdint>

namespace console {

constexpr uint32_t kPcmBytesPerSample = 2;
constexpr float kPcmScale = 1.0f / 32768.0f;

inline float DecodePcmSample(const uint8_t* bytes) {
  auto value = static_cast<int16_t>(static_cast<uint16_t>(bytes[0] << 8 | bytes[1]));
  return static_cast<float>(value) * kPcmScale;
}

inline void EncodePcmSample(int16_t value, uint8_t* bytes) {
  auto bits = static_cast<uint16_t>(value);
  bytes[0] = static_cast<uint8_t>(bits >> 8);
  bytes[1] = static_cast<uint8_t>(bits);
}

}  // namespace console
