// Limits for waits that only a hang reaches. A test bounds itself by frames or events; what
// it waits for comes however slow or busy the machine is, so these limits sit just inside
// the ctest TIMEOUT the test runs under (STARVANE_TEST_TIMEOUT, in seconds): the test
// reports the hang itself, saying what it waited for, before ctest stops it.
#pragma once

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace starvane::testing {

inline std::chrono::seconds HangGuard() {
  const char* timeout = std::getenv("STARVANE_TEST_TIMEOUT");
  const long seconds = timeout != nullptr ? std::atol(timeout) : 0;
  // Outside ctest (a test program run by hand), ten minutes.
  return std::chrono::seconds(seconds > 0 ? seconds * 9 / 10 : 600);
}

// Waits until `done` holds, looking every `poll`; false if the hang guard ran out first.
inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds poll = std::chrono::milliseconds(1)) {
  const auto deadline = std::chrono::steady_clock::now() + HangGuard();
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(poll);
  }
  return true;
}

}  // namespace starvane::testing
