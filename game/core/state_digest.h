// The digest the state hashes are made of: FNV-1a over the bytes of each value added, so
// two runs agree exactly when every value agrees bit for bit.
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
