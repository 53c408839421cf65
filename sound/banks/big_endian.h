// Big-endian loads and stores on byte buffers: the byte order of chunk files and records.
#pragma once

#include <bit>
#include <cstdint>

namespace starvane::sound {

inline uint16_t LoadBe16(const uint8_t* p) {
  return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
inline uint32_t LoadBe32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
inline float LoadBeFloat(const uint8_t* p) {
  return std::bit_cast<float>(LoadBe32(p));
}

inline void StoreBe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
inline void StoreBe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}
inline void StoreBeFloat(uint8_t* p, float v) {
  StoreBe32(p, std::bit_cast<uint32_t>(v));
}

}  // namespace starvane::sound
