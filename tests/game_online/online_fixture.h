// A set-up runtime (in-memory online store, the title's twelve achievements, the
// handle-close thread started) whose function table holds the handle-close thread and a
// start routine that runs a test's body, so tasks and their platform calls run on real
// guest threads.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "console/kernel/handles.h"
#include "kiln/online/online_store.h"
#include "kiln/runtime/runtime.h"

namespace starvane::testing {

class OnlineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs `body` on a new guest thread and waits for it.
  void RunOnGuestThread(std::function<void()> body);
  // Runs the pump `frames` times (on the calling guest thread).
  static void PumpFrames(int frames);
  // Waits for the handle-close thread to close `handle`; false if it never does.
  static bool ClosedByTheThread(console::kernel::Handle handle);

  kiln::system::KernelState& kernel() { return *runtime_->kernel_state(); }
  kiln::online::OnlineStore& store() { return *runtime_->online_store(); }

  std::unique_ptr<kiln::Runtime> runtime_;
};

// Sets a flag for the test's duration.
class ScopedFlag {
 public:
  ScopedFlag(const char* name, const char* value);
  ~ScopedFlag();

 private:
  std::string name_;
  std::string old_;
};

}  // namespace starvane::testing
