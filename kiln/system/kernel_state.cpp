/*
 * Ends the title in a fixed order: refuse new holds, release the waits, wait for the open holds,
 * then join the threads. hold_mutex_ guards the flag and the count together, and threads_mutex_
 * the thread list.
 */
#include "kiln/system/kernel_state.h"

#include <utility>

namespace kiln::system {

// The moved-from hold is left with a null owner, so its destructor does not lower the count a
// second time.
KernelState::TerminationHold::TerminationHold(TerminationHold&& other) noexcept
    : owner_(std::exchange(other.owner_, nullptr)) {}

KernelState::TerminationHold::~TerminationHold() {
  if (owner_ == nullptr) {
    return;
  }
  {
    std::lock_guard lock(owner_->hold_mutex_);
    --owner_->holds_;
  }
  owner_->holds_ended_.notify_all();
}

KernelState::KernelState(runtime::GuestMemory& memory, const runtime::FunctionTable& functions)
    : memory_(memory), functions_(functions), stacks_(memory) {}

KernelState::~KernelState() {
  TerminateTitle();
  // A thread that ends late may still start another: join until none is left.
  for (;;) {
    std::vector<std::thread> threads;
    {
      // Swapped out so that the joins run without the lock, which StartHostThread needs.
      std::lock_guard lock(threads_mutex_);
      threads.swap(host_threads_);
    }
    if (threads.empty()) {
      return;
    }
    for (std::thread& thread : threads) {
      thread.join();
    }
  }
}

void KernelState::TerminateTitle() {
  {
    std::lock_guard lock(hold_mutex_);
    // Set under the lock HoldTermination takes, so from here on holds_ can only fall.
    terminating_ = true;
  }
  dispatcher_.ReleaseAll();
  std::unique_lock lock(hold_mutex_);
  holds_ended_.wait(lock, [this] { return holds_ == 0; });
}

std::optional<KernelState::TerminationHold> KernelState::HoldTermination() {
  std::lock_guard lock(hold_mutex_);
  if (terminating_) {
    return std::nullopt;
  }
  ++holds_;
  return TerminationHold(this);
}

void KernelState::StartHostThread(std::function<void()> body) {
  std::lock_guard lock(threads_mutex_);
  host_threads_.emplace_back(std::move(body));
}

}  // namespace kiln::system
