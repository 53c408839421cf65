// Online sessions: the statistics session a game writes its score through. A session is
// a kernel handle, closed with CloseHandle; its requests are asynchronous (kErrorIoPending
// with the status word at 997, see online_request.h).
#pragma once

#include <array>
#include <cstdint>

#include "console/kernel/handles.h"
#include "console/xam/online_records.h"

namespace console::xam {

// Presence and statistics, with invitations, joining by presence and joining in progress
// off: the flags of a ranked session. A session with flags 0 is a local one; both keep
// the scores written to them.
constexpr uint32_t kRankedSessionFlags = 0x706;
constexpr size_t kSessionInfoSize = 60;

// Writes `*handle` before answering; refuses other flags (kErrorInvalidParameter) and a
// user without a profile (kErrorNoSuchUser).
uint32_t XSessionCreate(uint32_t flags, uint32_t user_index, uint32_t public_slots,
                        uint32_t private_slots, uint64_t* nonce,
                        std::array<uint8_t, kSessionInfoSize>* session_info,
                        XOverlapped* overlapped, kernel::Handle* handle);
uint32_t XSessionJoinLocal(kernel::Handle session, uint32_t user_count, const int32_t* users,
                           const uint32_t* private_slots, XOverlapped* overlapped);
uint32_t XSessionStart(kernel::Handle session, uint32_t flags, XOverlapped* overlapped);
// Keeps the higher rating per view and XUID; only while the session is started.
uint32_t XSessionWriteStats(kernel::Handle session, uint64_t xuid, uint32_t view_count,
                            const ViewProperties* views, XOverlapped* overlapped);
uint32_t XSessionEnd(kernel::Handle session, XOverlapped* overlapped);
uint32_t XSessionDelete(kernel::Handle session, XOverlapped* overlapped);

}  // namespace console::xam
