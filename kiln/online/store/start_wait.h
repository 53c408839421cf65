// How a run's start waits for what holds its store (another run of the game setting it up,
// another program holding it locked): in short steps, said once in the log after a while,
// and given up after a longer while, so a holder that is stopped or hangs costs the run its
// saves only after it was waited for and that was said.
#pragma once

#include <chrono>
#include <string>

namespace kiln::online::store {

struct StartWaits {
  std::chrono::milliseconds say_after{1000};
  std::chrono::milliseconds give_up_after{30000};
};

class StartWait {
 public:
  // `waiting` is the log line that says the run waits, and for what.
  StartWait(const StartWaits& limits, std::string waiting);

  // Sleeps one step of the wait, saying that the run waits once the wait has lasted
  // `say_after`; false, sleeping nothing, once it has lasted `give_up_after`. The wait
  // begins at the first call.
  bool Pause();
  // The longest wait, in words ("30 s").
  std::string Limit() const;

  // A busy handler for SQLite (sqlite3_busy_handler), on a StartWait.
  static int Busy(void* wait, int count);

 private:
  StartWaits limits_;
  std::string waiting_;
  std::chrono::steady_clock::time_point began_{};
  bool begun_ = false;
  bool said_ = false;
  std::chrono::milliseconds step_{1};
};

}  // namespace kiln::online::store
