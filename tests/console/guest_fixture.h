// A set-up runtime whose function table holds the program's import answers and one start
// routine that runs a body the test hands it, so console calls run on real guest threads.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "kiln/runtime/runtime.h"

namespace console::testing {

// The start routine's guest address: its parameter picks the body.
inline constexpr uint32_t kBodyAddress = 0x82020100;

class GuestTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Registers `body` and answers the parameter that makes kBodyAddress run it.
  uint32_t AddBody(std::function<void()> body);
  // Starts a guest thread that runs `body`.
  kiln::system::object_ref<kiln::system::XThread> Start(std::function<void()> body);
  // Runs `body` on a new guest thread and waits for it.
  void RunOnGuestThread(std::function<void()> body);

  kiln::system::KernelState& kernel() { return *runtime_->kernel_state(); }

  std::unique_ptr<kiln::Runtime> runtime_;
};

}  // namespace console::testing
