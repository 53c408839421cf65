// How the online-service calls run an accepted request: the status word goes to 997, the
// request's work (one store transaction, under a termination hold) runs now or, with
// kiln_online_latency_frames, that many presented frames later on the presenting (main)
// thread; then the result word, the extended error and last the status word are written.
// kiln_online_fail makes the named kinds of request complete as failed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "console/xam/online_records.h"

namespace kiln::online {
class OnlineStore;
}

namespace console::xam {

// The kinds kiln_online_fail names, and the reads it does not.
enum class RequestKind { kAchievements, kSettingsRead, kSettingsWrite, kSession, kStats, kRead };

// The work of a request: writes its results and answers whether it succeeded.
using RequestWork = std::function<bool(kiln::online::OnlineStore& store)>;

// The work of a request with a result word (an item count): none when it failed.
using CountedWork = std::function<std::optional<uint32_t>(kiln::online::OnlineStore& store)>;

// Accepts the request and answers kErrorIoPending.
uint32_t RunRequest(XOverlapped* overlapped, RequestKind kind, RequestWork work);
uint32_t RunCountedRequest(XOverlapped* overlapped, RequestKind kind, CountedWork work);

// The running title's store; null when there is none (requests are then refused).
kiln::online::OnlineStore* Store();

}  // namespace console::xam
