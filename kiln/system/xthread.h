// Guest threads: each runs a translated-shape function found in the function table by its
// guest address, on a host thread of its own, with its own context, a stack in guest
// memory and r13 pointing at a per-thread block. The object is signalled when the start
// function returns.
#pragma once

#include <cstdint>
#include <string>

#include "kiln/runtime/guest_stacks.h"
#include "kiln/system/xobject.h"
#include "translation/guest_context.h"

namespace kiln::system {

// Thrown on a guest thread to end it where it stands (the console's thread exit, and the
// kernel waits of a title that is terminating); the thread's run catches it.
struct ThreadExit {
  uint32_t exit_code = 0;
};

class XThread final : public XObject {
 public:
  static constexpr uint32_t kDefaultStackSize = 256 * 1024;
  static constexpr uint32_t kThreadBlockSize = 0x1000;

  struct CreationParams {
    uint32_t start_address = 0;
    uint32_t start_parameter = 0;  // arrives in r3
    uint32_t stack_size = 0;       // 0 takes the default
    // Recorded for the title's benefit only: host threads are placed by the host scheduler.
    uint32_t hardware_thread = 0;
    bool create_suspended = false;
    // The host thread's name for the system's tools; an empty name gives kUnnamedThread.
    std::string name;
  };

  static constexpr const char* kUnnamedThread = "guest thread";

  // None (logged) when the start address has no function in the table or no guest stack
  // is left. A thread not created suspended starts at once.
  static object_ref<XThread> Create(KernelState& kernel_state, const CreationParams& params);

  // The guest thread that runs on the calling host thread, or null.
  static XThread* GetCurrentThread();

  ~XThread() override;

  // Lowers the suspend count; the thread starts when it reaches zero for the first time.
  Status Resume(uint32_t* out_previous_suspend_count);

  uint32_t thread_id() const { return thread_id_; }
  uint32_t start_address() const { return params_.start_address; }
  uint32_t hardware_thread() const { return params_.hardware_thread; }
  // The low word of r3 when the start function returned.
  uint32_t exit_code() const { return exit_code_; }

  // The thread's register file: only the thread itself touches it while it runs.
  translation::GuestContext& context() { return context_; }

 protected:
  bool SatisfyWait() override { return ended_; }

 private:
  XThread(KernelState& kernel_state, const CreationParams& params, uint32_t thread_id,
          translation::GuestFunction start_function, runtime::GuestStack stack);

  void Start();
  void Run();

  const CreationParams params_;
  const uint32_t thread_id_;
  const translation::GuestFunction start_function_;
  const runtime::GuestStack stack_;
  translation::GuestContext context_{};
  uint32_t suspend_count_;  // under the wait lock, like every state below
  bool started_ = false;
  bool ended_ = false;
  uint32_t exit_code_ = 0;
};

}  // namespace kiln::system
