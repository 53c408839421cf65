// Test support: the calling thread, and every thread or program it starts afterwards, can
// start no thread: creating one fails with EAGAIN, as it does where memory for its stack or
// the limit on threads runs out, on any build (the sanitizers' runtime starts none of its
// own) and for root too, whom the limit on threads does not bind. Processes still start.
// It lasts for the thread's life.
#pragma once

#include <sched.h>

#include <cerrno>
#include <cstddef>

#include "tests/support/seccomp_filter.h"

namespace starvane::testing {

// glibc makes a thread with clone3, and with clone where the kernel has no clone3: the
// filter answers clone3 as unknown and refuses clone with CLONE_THREAD. False where no
// seccomp filter can be installed.
inline bool RefuseNewThreads() {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone3, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, CLONE_THREAD, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EAGAIN),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  return FilterThisThread(filter);
}

}  // namespace starvane::testing
