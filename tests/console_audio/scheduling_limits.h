// Test support: narrows what the calling thread may ask of the kernel's scheduler, as the
// system narrows a user's thread, while the rest of the test program keeps what it has.
// Both last for the thread's life.
#pragma once

namespace kiln::audio::testing {

// The thread loses CAP_SYS_NICE: the kernel then refuses it to clear SCHED_RESET_ON_FORK,
// to lower its nice value, or a real-time priority beyond RLIMIT_RTPRIO. False where it
// could not be dropped.
bool DropSysNice();

// The kernel refuses the thread SCHED_FIFO (EPERM), as it does a thread without
// CAP_SYS_NICE or RLIMIT_RTPRIO, and leaves it free to lower its nice value. False where
// no seccomp filter can be installed.
bool RefuseFifo();

}  // namespace kiln::audio::testing
