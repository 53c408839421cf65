/*
 * Starts guest threads, pins them to host processors and puts them to sleep on game time.
 * CreateThread returns a handle from the shared handle table, which XSetThreadProcessor looks up
 * again to check that it means the caller.
 */
#include "console/kernel/threads.h"

#include <pthread.h>
#include <sched.h>

#include <thread>

#include "console/kernel/guest_thread.h"
#include "kiln/chrono/frame_clock.h"
#include "kiln/logging/logging.h"
#include "kiln/system/xthread.h"

namespace console::kernel {
namespace {

uint32_t KernelCategory() {
  return KILN_LOG_CATEGORY("kernel");
}

// Each thread's last requested processor, kept only to be answered as the previous one.
thread_local uint32_t current_processor = 0;

}  // namespace

Handle CreateThread(uint32_t stack_size, uint32_t start_address, uint32_t parameter,
                    std::string_view name) {
  kiln::system::KernelState* kernel = CurrentKernel();
  if (kernel == nullptr) {
    KILN_LOG_ERROR(KernelCategory(), "CreateThread called off a guest thread");
    return kNullHandle;
  }
  kiln::system::XThread::CreationParams params;
  params.start_address = start_address;
  params.start_parameter = parameter;
  params.stack_size = stack_size;
  params.name = name;
  auto thread = kiln::system::XThread::Create(*kernel, params);
  if (!thread) {
    return kNullHandle;
  }
  // The handle gets a reference of its own, since the local `thread` goes away on return.
  return CreateHandle(kiln::system::object_ref<kiln::system::XObject>::Retained(thread.get()));
}

Handle GetCurrentThread() {
  return kCurrentThreadHandle;
}

uint32_t XSetThreadProcessor(Handle thread, uint32_t processor) {
  auto object = LookupHandle(thread);
  if (!object || object.get() != kiln::system::XThread::GetCurrentThread()) {
    KILN_LOG_DEBUG(KernelCategory(), "Hardware thread {} for another thread is not kept",
                   processor);
    return 0;
  }
  uint32_t previous = current_processor;
  // Stored as asked, before the wrap to host processors, so the next call answers the console's
  // number.
  current_processor = processor;
  // The host may report 0 processors when it cannot tell, and the modulo below needs at least 1.
  // On 4 host processors, processor 5 is pinned to 1.
  unsigned host_processors = std::max(1u, std::thread::hardware_concurrency());
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(processor % host_processors, &set);
  if (pthread_setaffinity_np(pthread_self(), sizeof(set), &set) != 0) {
    KILN_LOG_DEBUG(KernelCategory(), "Hardware thread {} could not be kept", processor);
  }
  return previous;
}

void Sleep(uint32_t milliseconds) {
  kiln::system::KernelState* kernel = CurrentKernel();
  // Widened before multiplying: 5000 ms is 5,000,000,000 ns, more than 32 bits hold.
  uint64_t until = kiln::chrono::GameTimeNanoseconds() + uint64_t{milliseconds} * 1'000'000;
  bool slept = kiln::chrono::WaitForGameTime(
      until, [kernel] { return kernel != nullptr && kernel->is_terminating(); });
  // The wait was cut short by termination, so the thread ends here instead of returning to the
  // title.
  if (!slept) {
    throw kiln::system::ThreadExit{};
  }
}

}  // namespace console::kernel
