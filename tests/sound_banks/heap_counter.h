// The test program's operator new and delete count the bytes they hold, so a test can bound
// what a piece of work allocated at its peak.
#pragma once

#include <cstddef>

namespace starvane::sound::test {

// The most bytes held at once since it was made, above what was held then.
class HeapPeak {
 public:
  HeapPeak();
  size_t bytes() const;

 private:
  size_t start_;
};

// The most a bank file of `file_bytes` may make its load hold: a small multiple of its size
// and a fixed share, whatever its counts ask for.
constexpr size_t LoadHeapBound(size_t file_bytes) {
  return 16 * file_bytes + 64 * 1024;
}

}  // namespace starvane::sound::test
