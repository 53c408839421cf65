#include "kiln/system/xthread.h"

#include <cstring>
#include <exception>
#include <string>

#include "kiln/base/message_box.h"
#include "kiln/base/step_failure.h"
#include "kiln/base/thread_name.h"
#include "kiln/logging/logging.h"
#include "kiln/run_end/run_exit.h"
#include "kiln/runtime/function_table.h"
#include "kiln/system/kernel_state.h"

namespace kiln::system {
namespace {

thread_local XThread* current_thread = nullptr;

// All exceptions masked, round to nearest: MXCSR as a host thread starts.
constexpr uint32_t kInitialFpscr = 0x1F80;
// An empty caller frame (zero back chain) below the per-thread block.
constexpr uint32_t kInitialFrameSize = 0x10;

}  // namespace

object_ref<XThread> XThread::Create(KernelState& kernel_state, const CreationParams& params) {
  const uint32_t category = KILN_LOG_CATEGORY("kernel");
  translation::GuestFunction start = kernel_state.functions().Find(params.start_address);
  if (start == nullptr) {
    KILN_LOG_ERROR(category, "Guest thread start address {:08X} is not in the function table",
                   params.start_address);
    return {};
  }
  const uint32_t stack_size = params.stack_size != 0 ? params.stack_size : kDefaultStackSize;
  auto stack = kernel_state.stacks().Allocate(stack_size + kThreadBlockSize);
  if (!stack) {
    KILN_LOG_ERROR(category, "No guest memory left for a stack of {} bytes", stack_size);
    return {};
  }
  object_ref<XThread> thread(
      new XThread(kernel_state, params, kernel_state.NextThreadId(), start, *stack));
  if (!params.create_suspended) {
    thread->Start();
  }
  return thread;
}

XThread* XThread::GetCurrentThread() {
  return current_thread;
}

XThread::XThread(KernelState& kernel_state, const CreationParams& params, uint32_t thread_id,
                 translation::GuestFunction start_function, runtime::GuestStack stack)
    : XObject(kernel_state),
      params_(params),
      thread_id_(thread_id),
      start_function_(start_function),
      stack_(stack),
      suspend_count_(params.create_suspended ? 1 : 0) {
  const uint32_t thread_block = stack_.top() - kThreadBlockSize;
  context_.r1 = thread_block - kInitialFrameSize;
  context_.r3 = params.start_parameter;
  context_.r13 = thread_block;
  context_.msr = translation::kMsrExternalInterrupts;
  context_.fpscr = kInitialFpscr;
}

XThread::~XThread() {
  // A thread that never started still holds its stack.
  if (!started_) {
    kernel_state().stacks().Free(stack_);
  }
}

Status XThread::Resume(uint32_t* out_previous_suspend_count) {
  bool start = false;
  ChangeWaitState([&] {
    if (out_previous_suspend_count != nullptr) {
      *out_previous_suspend_count = suspend_count_;
    }
    if (suspend_count_ > 0 && --suspend_count_ == 0 && !started_) {
      start = true;
    }
  });
  if (start) {
    Start();
  }
  return kStatusSuccess;
}

void XThread::Start() {
  ChangeWaitState([this] { started_ = true; });
  try {
    // The running thread keeps the object alive until its start function has returned.
    kernel_state().StartHostThread([self = object_ref<XThread>::Retained(this)] { self->Run(); });
  } catch (...) {
    // No host thread (std::system_error): the thread never started and keeps its stack.
    ChangeWaitState([this] { started_ = false; });
    throw;
  }
}

void XThread::Run() {
  // Named by the thread itself, before the title's code can see it.
  SetCurrentThreadName(params_.name.empty() ? kUnnamedThread : params_.name);
  current_thread = this;
  try {
    start_function_(context_, kernel_state().memory().base());
  } catch (const ThreadExit& exit) {
    context_.r3 = exit.exit_code;
  } catch (const std::exception& error) {
    // Too little memory, or a thread it could not start: the title cannot go on without
    // this thread, and the run ends as every run does once the title runs.
    const std::string said = DescribeStepFailure(
        fmt::format("The guest thread '{}'", params_.name.empty() ? kUnnamedThread : params_.name),
        error);
    ExitRun(1, [&said] {
      KILN_LOG_ERROR(KILN_LOG_CATEGORY("kernel"), "{}", said);
      ShowSimpleMessageBox(SimpleMessageBoxType::kError, said);
    });
  }
  current_thread = nullptr;
  kernel_state().stacks().Free(stack_);
  ChangeWaitState([this] {
    exit_code_ = static_cast<uint32_t>(context_.r3);
    ended_ = true;
  });
}

}  // namespace kiln::system
