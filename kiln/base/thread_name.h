// Names threads for the system's tools (top -H, perf, gdb, /proc/PID/task/*/comm), which
// otherwise show every thread under the program's name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kiln {

// Linux keeps 15 bytes of a thread's name (16 with the terminating zero).
inline constexpr size_t kMaxThreadNameLength = 15;

// Names the calling thread `name`, cut to its first kMaxThreadNameLength bytes: the system
// refuses a longer name outright.
void SetCurrentThreadName(std::string_view name);

// The name the calling thread runs under.
std::string CurrentThreadName();

// Names the calling thread `name` while it lives, then gives the thread its name back. A
// thread starts under its starter's name, so the threads a library starts meanwhile and
// leaves unnamed keep `name`.
class ScopedThreadName {
 public:
  explicit ScopedThreadName(std::string_view name);
  ~ScopedThreadName();
  ScopedThreadName(const ScopedThreadName&) = delete;
  ScopedThreadName& operator=(const ScopedThreadName&) = delete;

 private:
  const std::string previous_;
};

}  // namespace kiln
