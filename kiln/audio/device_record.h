// What a run's totals say of its sound devices: whether a device a player hears ever
// played, whether the run began without one, how often one was lost and how long the run
// played without one. The thread that watches the devices records as it finds them and
// loses them; any thread logs the totals, taking only this record's lock, never waiting on
// that thread (which may be inside a sound server's call that never returns).
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>

#include "kiln/audio/dropout_counter.h"

namespace kiln::audio {

class DeviceRecord {
 public:
  using Clock = std::chrono::steady_clock;

  // The run's first device, opened at `at`: one a player hears, or not (SDL's dummy
  // driver, no device at all, or one found to take sound faster than real time, from when
  // it began to play), in which case the run is without one from `at`.
  void Began(bool heard, Clock::time_point at);
  // A device a player hears plays from `at`, after the run was without one: returns how
  // long that was.
  Clock::duration Found(Clock::time_point at);
  // The device a player heard was lost at `at`.
  void Lost(Clock::time_point at);

  // Logs the run's totals once, at `now`, with `dropouts`' count: the dropouts alone where
  // a device heard played all run; with what the run lacked where it began without a device
  // or lost one; that the run had no sound device where none a player hears ever played,
  // the device now playing counting as none where `now_unheard` (it takes sound faster
  // than real time).
  void LogTotals(DropoutCounter& dropouts, bool now_unheard, Clock::time_point now);

 private:
  std::mutex mutex_;
  bool heard_now_ = false;     // a device a player hears plays
  bool heard_before_ = false;  // one played, and was lost
  bool began_without_ = false;
  uint32_t losses_ = 0;
  std::optional<Clock::time_point> without_since_;  // while the run is without a device
  Clock::duration without_{};                       // of the times without one that ended
  bool logged_ = false;
};

}  // namespace kiln::audio
