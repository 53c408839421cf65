// How a run's start waits for what holds its store (another run of the game setting it up,
// another program holding it locked): in short steps, said once in the log after a while,
// and given up after a longer while, so a holder that is stopped or hangs costs the run its
// saves only after it was waited for and that was said. A wait that was said is said again
// when it ends, with how long it lasted.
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
  // `waiting` is the log line that says the run waits; `store` and `holder` name the store
  // and what the run waits for ("another program"), for the line that says the wait ended.
  StartWait(const StartWaits& limits, std::string waiting, std::string store, std::string holder);

  // Sleeps one step of the wait, saying that the run waits once the wait has lasted
  // `say_after`; false, sleeping nothing, once the waits since the first call have lasted
  // `give_up_after` in all.
  bool Pause();
  // The holder let go and the run goes on: where the wait was said, says how long it lasted.
  // A later Pause begins another wait, said on its own.
  void Ended();
  // The longest wait, in words ("30 s").
  std::string Limit() const;
  // That the holder kept the store open for as long as the run waits, in words.
  std::string KeptOpen() const;

  // A busy handler for SQLite (sqlite3_busy_handler), on a StartWait.
  static int Busy(void* wait, int count);

 private:
  StartWaits limits_;
  std::string waiting_;
  std::string store_;
  std::string holder_;
  std::chrono::steady_clock::time_point began_{};  // the first wait's start
  std::chrono::steady_clock::time_point this_wait_began_{};
  bool begun_ = false;
  bool waiting_now_ = false;
  bool said_ = false;
  std::chrono::milliseconds step_{1};
};

}  // namespace kiln::online::store
