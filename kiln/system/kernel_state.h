// The emulated console's kernel state: the title id, the guest threads and their waits,
// the achievement manager, and termination of the title.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "kiln/runtime/guest_stacks.h"
#include "kiln/system/achievement_manager.h"
#include "kiln/system/wait_dispatcher.h"

namespace kiln::runtime {
class FunctionTable;
class GuestMemory;
}  // namespace kiln::runtime

namespace kiln::system {

class KernelState {
 public:
  // Keeps TerminateTitle from returning while it lives, so work that must not be cut off
  // by the process ending (a store transaction) can finish.
  class TerminationHold {
   public:
    TerminationHold(TerminationHold&& other) noexcept;
    TerminationHold& operator=(TerminationHold&&) = delete;
    ~TerminationHold();

   private:
    friend class KernelState;
    explicit TerminationHold(KernelState* owner) : owner_(owner) {}
    KernelState* owner_;
  };

  KernelState(runtime::GuestMemory& memory, const runtime::FunctionTable& functions);
  // Terminates the title and waits for every guest thread to end.
  ~KernelState();
  KernelState(const KernelState&) = delete;
  KernelState& operator=(const KernelState&) = delete;

  runtime::GuestMemory& memory() const { return memory_; }
  const runtime::FunctionTable& functions() const { return functions_; }
  runtime::GuestStackArena& stacks() { return stacks_; }
  WaitDispatcher& dispatcher() { return dispatcher_; }
  AchievementManager& achievement_manager() { return achievement_manager_; }

  uint32_t title_id() const { return title_id_.load(); }
  void set_title_id(uint32_t title_id) { title_id_.store(title_id); }

  // Stops the title: every wait of a guest thread, blocked now or made later, ends with
  // kStatusThreadIsTerminating, and so does every game-time wait whose release condition
  // asks is_terminating. Returns once every TerminationHold has ended. Must not be called
  // while the calling thread holds one.
  void TerminateTitle();
  bool is_terminating() const { return dispatcher_.released(); }

  // None once termination has begun.
  std::optional<TerminationHold> HoldTermination();

  // For XThread.
  uint32_t NextThreadId() { return next_thread_id_.fetch_add(1); }
  void StartHostThread(std::function<void()> body);

 private:
  runtime::GuestMemory& memory_;
  const runtime::FunctionTable& functions_;
  runtime::GuestStackArena stacks_;
  WaitDispatcher dispatcher_;
  AchievementManager achievement_manager_;
  std::atomic<uint32_t> title_id_{0};
  std::atomic<uint32_t> next_thread_id_{1};

  std::mutex hold_mutex_;
  std::condition_variable holds_ended_;
  bool terminating_ = false;  // under hold_mutex_
  uint32_t holds_ = 0;

  std::mutex threads_mutex_;
  std::vector<std::thread> host_threads_;
};

}  // namespace kiln::system
