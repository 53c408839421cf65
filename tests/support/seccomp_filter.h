// Test support: a seccomp filter that narrows what the calling thread, and every thread or
// program it starts afterwards, may ask of the kernel, while the rest of the test program
// keeps what it has. It lasts for the thread's life.
#pragma once

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <span>

namespace starvane::testing {

// A filter installed without SECCOMP_FILTER_FLAG_TSYNC applies to the calling thread only.
// False where no seccomp filter can be installed.
inline bool FilterThisThread(std::span<sock_filter> filter) {
  sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

}  // namespace starvane::testing
