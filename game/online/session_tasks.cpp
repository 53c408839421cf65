/*
 * Takes one shared session record through creation, a score write and its end. Each Step starts
 * one platform call and advances step, so the next call continues from there; a call that does not
 * go pending ends the task. The record's handle and started flag tell the later tasks how far
 * creation got.
 */
#include "game/online/session_tasks.h"

#include "console/xam/sessions.h"
#include "console/xam/user.h"
#include "game/online/handle_close.h"

namespace starvane {
namespace {

using console::xam::kErrorIoPending;

constexpr uint32_t kGameTypeContext = 0x800A;
constexpr uint32_t kGameModeContext = 0x800B;
constexpr uint32_t kPresenceContext = 0x8001;

uint32_t UserOf(int32_t userIndex) {
  return static_cast<uint32_t>(userIndex);
}

}  // namespace

// The tasks take this address as their default session, so what creation stores is what the write
// and the end read.
LiveSession& GetLiveSession() {
  static LiveSession session;
  return session;
}

bool CreateSessionTask::Step() {
  switch (step) {
    case 0: {
      *session = LiveSession{.userIndex = userIndex, .ranked = ranked};
      console::xam::XUserSetContext(UserOf(userIndex), kGameTypeContext, 1);
      console::xam::XUserSetContext(UserOf(userIndex), kGameModeContext, 0);
      console::xam::XUserSetContext(UserOf(userIndex), kPresenceContext, 1);
      // Kept in the record because WriteStatsTask later names the player by this id.
      console::xam::XUserGetXUID(UserOf(userIndex), &session->xuid);
      const uint32_t flags = ranked != 0 ? console::xam::kRankedSessionFlags : 0;
      if (console::xam::XSessionCreate(flags, UserOf(userIndex), 0, 1, &nonce, &sessionInfo,
                                       &overlapped, &session->handle) != kErrorIoPending) {
        return false;
      }
      step = 1;
      return true;
    }
    case 1:
      if (console::xam::XSessionJoinLocal(session->handle, 1, &session->userIndex, &privateSlotFlag,
                                          &overlapped) != kErrorIoPending) {
        return false;
      }
      step = 2;
      return true;
    case 2:
      if (console::xam::XSessionStart(session->handle, 0, &overlapped) != kErrorIoPending) {
        return false;
      }
      step = 3;
      return true;
    default:
      // Set only after create, join and start have all been passed. A session that stopped earlier
      // takes no score, yet its handle can still be deleted.
      session->started = 1;
      return false;
  }
}

bool WriteStatsTask::Step() {
  if (step != 0) {
    return false;
  }
  if (session->started == 0) {
    return false;  // no session to write the score into
  }
  // viewProperties points at the task's own property member, so both stay in place while the write
  // is pending.
  if (console::xam::XSessionWriteStats(session->handle, session->xuid, 1, &viewProperties,
                                       &overlapped) != kErrorIoPending) {
    return false;
  }
  step = 1;
  return true;
}

bool EndSessionTask::Step() {
  switch (step) {
    case 0:
      console::xam::XUserSetContext(UserOf(session->userIndex), kPresenceContext, 0);
      if (session->started != 0 &&
          console::xam::XSessionEnd(session->handle, &overlapped) != kErrorIoPending) {
        return false;
      }
      // The delete follows whether or not the end succeeded, at once when nothing was
      // ended.
      stepAgain = 1;
      step = 1;
      return true;
    case 1:
      // Tests the handle, not started, so a session that was created but not started is deleted
      // too.
      if (session->handle == kNoHandle) {
        step = 2;
        return true;
      }
      if (console::xam::XSessionDelete(session->handle, &overlapped) != kErrorIoPending) {
        return false;
      }
      step = 2;
      return true;
    default:
      return false;
  }
}

void EndSessionTask::OnFinished() {
  // The handle must be queued before the reset, which overwrites it with kNoHandle.
  QueueHandleClose(session->handle);
  *session = LiveSession{};
}

}  // namespace starvane
