#include "kiln/base/step_failure.h"

#include <linux/capability.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fmt/format.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <new>
#include <optional>
#include <system_error>

namespace kiln {
namespace {

constexpr rlim_t kMegabyte = rlim_t{1} << 20;

// Address space kept from the start for the words and the report of what ran short, which
// need memory themselves where none is left: given back at the first shortage.
class ShortageReserve {
 public:
  ShortageReserve()
      : base_(
            mmap(nullptr, kBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)) {}

  void Release() {
    void* base = base_.exchange(MAP_FAILED);
    if (base != MAP_FAILED) {
      munmap(base, kBytes);
    }
  }

 private:
  static constexpr size_t kBytes = 1 << 20;
  std::atomic<void*> base_;
};

ShortageReserve reserve;  // mapped as the library loads, never unmapped but to be used

// The size a thread's stack is given when its creator names none, in words ("8 MB").
std::string DefaultStackSize() {
  pthread_attr_t attributes;
  size_t size = 0;
  if (pthread_getattr_default_np(&attributes) != 0) {
    return "the default size";
  }
  pthread_attr_getstacksize(&attributes, &size);
  pthread_attr_destroy(&attributes);
  return size % kMegabyte == 0 ? fmt::format("{} MB", size / kMegabyte)
                               : fmt::format("{} KB", size / 1024);
}

// The soft limit on `resource`; none where there is none.
std::optional<rlim_t> Limit(int resource) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return std::nullopt;
  }
  return limit.rlim_cur;
}

// Whether the limit on the user's processes and threads binds this process: root's are not
// held to it, nor one that may override resource limits.
bool HeldToProcessLimit() {
  if (getuid() == 0) {
    return false;
  }
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
  if (syscall(SYS_capget, &header, data) != 0) {
    return true;
  }
  constexpr uint32_t kExempt = (1u << CAP_SYS_ADMIN) | (1u << CAP_SYS_RESOURCE);
  return (data[0].effective & kExempt) == 0;
}

bool IsThreadStart(const std::exception& error) {
  const auto* system = dynamic_cast<const std::system_error*>(&error);
  return system != nullptr &&
         dynamic_cast<const std::filesystem::filesystem_error*>(&error) == nullptr &&
         system->code() == std::errc::resource_unavailable_try_again;
}

}  // namespace

std::string DescribeMemoryLimits(bool threads) {
  std::string said;
  if (const std::optional<rlim_t> limit = Limit(RLIMIT_AS)) {
    said += fmt::format("; this process may use at most {} MB of address space (ulimit -v)",
                        *limit / kMegabyte);
  }
  if (const std::optional<rlim_t> limit = Limit(RLIMIT_DATA)) {
    said +=
        fmt::format("; this process may use at most {} MB of data (ulimit -d)", *limit / kMegabyte);
  }
  if (const std::optional<rlim_t> limit =
          threads && HeldToProcessLimit() ? Limit(RLIMIT_NPROC) : std::nullopt) {
    said += fmt::format("; this user may run at most {} processes and threads (ulimit -u)", *limit);
  }
  return said;
}

std::string DescribeStepFailure(std::string_view step, const std::exception& error) {
  const bool memory = dynamic_cast<const std::bad_alloc*>(&error) != nullptr;
  if (memory || IsThreadStart(error)) {
    reserve.Release();
  }
  if (memory) {
    return fmt::format("{} ran out of memory{}", step, DescribeMemoryLimits(false));
  }
  if (IsThreadStart(error)) {
    return fmt::format("{} could not start a thread with a stack of {} ({}){}", step,
                       DefaultStackSize(), error.what(), DescribeMemoryLimits(true));
  }
  return fmt::format("{} failed: {}", step, error.what());
}

}  // namespace kiln
