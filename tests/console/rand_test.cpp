// The C runtime generator: its sequence from seed 1, and one sequence per thread.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "console/crt/rand.h"

namespace console::crt {
namespace {

std::vector<int> Draw(int count) {
  std::vector<int> values;
  for (int i = 0; i < count; ++i) {
    values.push_back(rand());
  }
  return values;
}

std::vector<int> DrawOnNewThread(int count) {
  std::vector<int> values;
  std::thread([&] { values = Draw(count); }).join();
  return values;
}

TEST(Rand, EveryThreadStartsFromSeedOne) {
  const std::vector<int> expected = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
  EXPECT_EQ(DrawOnNewThread(8), expected);

  // Draws on one thread leave another thread's sequence alone.
  std::vector<int> interleaved;
  std::thread other([&] {
    interleaved = Draw(2);
    std::thread([] { Draw(100); }).join();
    std::vector<int> rest = Draw(6);
    interleaved.insert(interleaved.end(), rest.begin(), rest.end());
  });
  other.join();
  EXPECT_EQ(interleaved, expected);
}

}  // namespace
}  // namespace console::crt
