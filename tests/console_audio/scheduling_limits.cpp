/*
 * Takes scheduling rights from the calling thread in two independent ways: one edits its
 * capability sets, the other has a seccomp filter fail a system call.
 */
#include "scheduling_limits.h"

#include <linux/capability.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "tests/support/seccomp_filter.h"

namespace kiln::audio::testing {

// capset(2) changes the calling thread's capabilities only.
bool DropSysNice() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
  // Reading the current sets first keeps the thread's other capabilities as they are when they are
  // written back.
  if (syscall(SYS_capget, &header, data) != 0) {
    return false;
  }
  __user_cap_data_struct& word = data[CAP_TO_INDEX(CAP_SYS_NICE)];
  word.effective &= ~CAP_TO_MASK(CAP_SYS_NICE);
  // Were it still permitted, the thread could make it effective again.
  word.permitted &= ~CAP_TO_MASK(CAP_SYS_NICE);
  return syscall(SYS_capset, &header, data) == 0;
}

// It refuses the call glibc's pthread_setschedparam makes, for SCHED_FIFO.
bool RefuseFifo() {
  // Jump offsets count instructions skipped: another system call skips 3, another policy skips 1,
  // and both land on ALLOW.
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_sched_setscheduler, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[1])),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SCHED_FIFO, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  return starvane::testing::FilterThisThread(filter);
}

}  // namespace kiln::audio::testing
