// The diagnostic of a one-shot start that finds every voice busy. All players share one
// throttle (kiln/logging/log_throttle.h).
#pragma once

namespace starvane::sound {

// Logs the starvation of the named player through the shared throttle, on the kernel's
// clock.
void ReportStarvation(const char* player);

// Logs the summary of the starvations counted and not yet summed up, if any: the run's end
// owes it.
void SumUpStarvation();

}  // namespace starvane::sound
