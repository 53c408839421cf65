/*
 * Paces a retry loop: each Pause sleeps one step, doubling from 1 ms up to a cap, and tells the
 * caller to stop once the limit is reached. Two clocks run side by side, one from the first Pause
 * for giving up and one from the start of the current wait for logging; Ended closes only the
 * second.
 */
#include "kiln/online/store/start_wait.h"

#include <fmt/format.h>

#include <algorithm>
#include <thread>

#include "kiln/logging/logging.h"

namespace kiln::online::store {
namespace {

// Steps grow to this, so a holder that lets go is noticed soon and a long wait costs
// little.
constexpr std::chrono::milliseconds kLongestStep{50};

}  // namespace

StartWait::StartWait(const StartWaits& limits, std::string waiting, std::string store,
                     std::string holder)
    : limits_(limits),
      waiting_(std::move(waiting)),
      store_(std::move(store)),
      holder_(std::move(holder)) {}

bool StartWait::Pause() {
  const auto now = std::chrono::steady_clock::now();
  if (!begun_) {
    begun_ = true;
    began_ = now;
  }
  if (!waiting_now_) {
    waiting_now_ = true;
    this_wait_began_ = now;
    step_ = std::chrono::milliseconds(1);
  }
  // Ended leaves began_ alone, so time spent between two waits counts towards the limit too.
  const auto waited = now - began_;
  if (waited >= limits_.give_up_after) {
    return false;
  }
  if (!said_ && now - this_wait_began_ >= limits_.say_after) {
    said_ = true;
    KILN_LOG_WARN(KILN_LOG_CATEGORY("online"), "{}", waiting_);
  }
  // The step is cut to what remains: with 20 ms left, a 50 ms step sleeps 20.
  std::this_thread::sleep_for(std::min(step_, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  limits_.give_up_after - waited)));
  step_ = std::min(step_ * 2, kLongestStep);
  return true;
}

void StartWait::Ended() {
  if (said_) {
    const std::chrono::duration<double> waited =
        std::chrono::steady_clock::now() - this_wait_began_;
    KILN_LOG_INFO(KILN_LOG_CATEGORY("online"),
                  "The online store {}: this run waited {:.1f} s for {}; it goes on", store_,
                  waited.count(), holder_);
  }
  said_ = false;
  waiting_now_ = false;
}

std::string StartWait::Limit() const {
  const auto ms = limits_.give_up_after.count();
  return ms % 1000 == 0 ? fmt::format("{} s", ms / 1000) : fmt::format("{} ms", ms);
}

std::string StartWait::KeptOpen() const {
  return fmt::format("{} kept it open for the {} this run waited", holder_, Limit());
}

// SQLite tries the lock again on 1 and gives up with SQLITE_BUSY on 0; its count goes unused
// because Pause keeps its own time.
int StartWait::Busy(void* wait, int /*count*/) {
  return static_cast<StartWait*>(wait)->Pause() ? 1 : 0;
}

}  // namespace kiln::online::store
