/*
 * Tracks the stretches a run spends without a heard device: Began or Lost opens one, and Found
 * closes it and adds it to the sum. LogTotals copies this state under the lock, then chooses the
 * message from the copies.
 */
#include "kiln/audio/device_record.h"

#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "kiln/audio/audio_system.h"
#include "kiln/logging/logging.h"

namespace kiln::audio {

void DeviceRecord::Began(bool heard, Clock::time_point at) {
  std::lock_guard lock(mutex_);
  heard_now_ = heard;
  if (!heard) {
    began_without_ = true;
    without_since_ = at;
  }
}

DeviceRecord::Clock::duration DeviceRecord::Found(Clock::time_point at) {
  std::lock_guard lock(mutex_);
  heard_now_ = true;
  const Clock::duration without = without_since_ ? at - *without_since_ : Clock::duration{};
  without_ += without;
  // Once its length is in without_, the stretch must be closed, or LogTotals would count it a
  // second time.
  without_since_.reset();
  return without;
}

void DeviceRecord::Lost(Clock::time_point at) {
  std::lock_guard lock(mutex_);
  heard_now_ = false;
  heard_before_ = true;
  ++losses_;
  without_since_ = at;
}

void DeviceRecord::LogTotals(DropoutCounter& dropouts, bool now_unheard, Clock::time_point now) {
  bool heard = false;
  bool began_without = false;
  uint32_t losses = 0;
  Clock::duration without{};
  {
    // Logged once the lock is let go: the log may be slow, and the watch records meanwhile.
    std::lock_guard lock(mutex_);
    if (logged_) {
      return;
    }
    logged_ = true;
    // `now_unheard` rules out only the device playing now; one that was heard and then lost still
    // counts.
    heard = heard_before_ || (heard_now_ && !now_unheard);
    began_without = began_without_;
    losses = losses_;
    // A stretch still open is counted up to `now`: 3 s already ended plus one begun 2 s ago gives
    // 5 s.
    without = without_ + (without_since_ ? now - *without_since_ : Clock::duration{});
  }
  if (!heard) {
    KILN_LOG_INFO(KILN_LOG_CATEGORY("audio"),
                  "This run had no sound device: its sound was mixed and not played");
    return;
  }
  // With nothing lacking, LogTotal gets no text and logs its count as information, not as a
  // warning.
  if (!began_without && losses == 0) {
    dropouts.LogTotal();
    return;
  }
  std::vector<std::string> lacked;
  if (began_without) {
    lacked.emplace_back("it began without a sound device");
  }
  if (losses > 0) {
    lacked.push_back(
        fmt::format("its sound device was lost {}",
                    losses == 1 ? std::string("once") : fmt::format("{} times", losses)));
  }
  dropouts.LogTotal(fmt::format("{}, and it played {} ms without one", fmt::join(lacked, ", "),
                                WholeMilliseconds(without)));
}

}  // namespace kiln::audio
