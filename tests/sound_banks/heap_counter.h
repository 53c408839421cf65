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

}  // namespace starvane::sound::test
