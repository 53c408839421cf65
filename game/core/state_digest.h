// The digest of the frame-state hash: FNV-1a over the bytes of each value added, so any
// subsystem can feed its records into the one hash a frame logs.
#pragma once

#include <cstdint>
#include <cstring>

namespace starvane {

class StateDigest {
 public:
  template <typename T>
  void Add(const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char byte : bytes) {
      hash_ = (hash_ ^ byte) * 0x100000001B3ull;
    }
  }
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 0xCBF29CE484222325ull;
};

}  // namespace starvane
