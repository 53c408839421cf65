/*
 * Links native wrappers to the guest thread that runs them. Everything starts from the current
 * XThread: it leads to the kernel, and from there to guest memory, the dispatcher and the function
 * table. On a host thread there is none, and each call falls back to an empty, zero or do-nothing
 * result.
 */
#include "console/kernel/guest_thread.h"

#include <iterator>

#include "kiln/logging/logging.h"
#include "kiln/runtime/function_table.h"
#include "kiln/runtime/guest_memory.h"
#include "kiln/system/xthread.h"

namespace console::kernel {

kiln::system::KernelState* CurrentKernel() {
  kiln::system::XThread* thread = kiln::system::XThread::GetCurrentThread();
  return thread != nullptr ? &thread->kernel_state() : nullptr;
}

std::span<const uint8_t> GuestBytes(uint32_t address, uint32_t size) {
  kiln::system::KernelState* kernel = CurrentKernel();
  if (kernel == nullptr) {
    return {};
  }
  return {kernel->memory().HostAddress(address), size};
}

void ExitIfTerminating() {
  kiln::system::KernelState* kernel = CurrentKernel();
  if (kernel != nullptr && kernel->is_terminating()) {
    // The exception unwinds the native frames of the thread, so callers must let it pass.
    throw kiln::system::ThreadExit{};
  }
}

void WaitForTermination() {
  kiln::system::KernelState* kernel = CurrentKernel();
  if (kernel == nullptr) {
    return;
  }
  // The condition never holds and there is no time limit, so only a release from outside ends this
  // wait.
  kernel->dispatcher().Wait([] { return false; }, std::nullopt, true);
  ExitIfTerminating();
}

uint64_t CallProgramAnswer(uint32_t thunk, std::initializer_list<uint64_t> arguments) {
  kiln::system::XThread* thread = kiln::system::XThread::GetCurrentThread();
  if (thread == nullptr) {
    KILN_LOG_ERROR(KILN_LOG_CATEGORY("kernel"), "Import {:08X} called off a guest thread", thunk);
    return 0;
  }
  kiln::system::KernelState& kernel = thread->kernel_state();
  translation::GuestFunction answer = kernel.functions().Find(thunk);
  if (answer == nullptr) {
    KILN_LOG_ERROR(KILN_LOG_CATEGORY("kernel"), "Import {:08X} has no answer in the table", thunk);
    return 0;
  }
  // A copy of the thread's registers: the caller is native code, whose own registers the
  // answer must not disturb.
  translation::GuestContext ctx = thread->context();
  // Arguments fill these in order: {5, 7} sets r3 to 5 and r4 to 7, and the rest keep the thread's
  // values. A ninth argument has no register, so the call is refused.
  uint64_t* registers[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
  if (arguments.size() > std::size(registers)) {
    KILN_LOG_ERROR(KILN_LOG_CATEGORY("kernel"), "Import {:08X} called with {} arguments", thunk,
                   arguments.size());
    return 0;
  }
  size_t i = 0;
  for (uint64_t argument : arguments) {
    *registers[i++] = argument;
  }
  // Only registers are private to this call; what the function writes to guest memory stays. Its
  // result is read from the copy's r3, and a result of 0 looks the same to the caller as a failed
  // call.
  answer(ctx, kernel.memory().base());
  return ctx.r3;
}

}  // namespace console::kernel
