/*
 * Keeps sessions as kernel objects behind handles and moves them through created, joined, started
 * and ended by asynchronous requests. The calls on an existing session check its state at once,
 * but the state changes only when the request's work runs. With a latency set, the title must
 * therefore see one step complete before it asks for the next, or the next is refused. Ratings are
 * accepted only in the started state, while a delete is accepted in any state but deleted.
 */
#include "console/xam/sessions.h"

#include <atomic>

#include "console/kernel/guest_thread.h"
#include "console/kernel/win32_errors.h"
#include "console/xam/online_request.h"
#include "kiln/online/online_store.h"
#include "kiln/system/xobject.h"

namespace console::xam {
namespace {

using kiln::system::object_ref;
using kiln::system::XObject;

enum class SessionState { kCreated, kJoined, kStarted, kEnded, kDeleted };

class XSession final : public XObject {
 public:
  XSession(kiln::system::KernelState& kernel, uint32_t flags) : XObject(kernel), flags_(flags) {}

  uint32_t flags() const { return flags_; }
  // Changed by completions, on the main thread.
  SessionState state = SessionState::kCreated;

 protected:
  bool SatisfyWait() override { return false; }  // a session is not waited on

 private:
  const uint32_t flags_;
};

// A handle to another kind of object, such as a thread, fails the dynamic_cast and is treated like
// a handle that is not open.
object_ref<XSession> FindSession(kernel::Handle handle) {
  object_ref<XObject> object = kernel::LookupHandle(handle);
  auto* session = dynamic_cast<XSession*>(object.get());
  return object_ref<XSession>::Retained(session);
}

// A request that moves an open session from `from` to `to`.
uint32_t Advance(kernel::Handle handle, SessionState from, SessionState to,
                 XOverlapped* overlapped) {
  object_ref<XSession> session = FindSession(handle);
  if (!session) {
    return kErrorInvalidHandle;
  }
  if (session->state != from) {
    return kErrorFunctionFailed;
  }
  // The captured reference keeps the session alive until the work has run, even if its handle is
  // closed in the meantime.
  return RunRequest(overlapped, RequestKind::kSession, [session, to](kiln::online::OnlineStore&) {
    session->state = to;
    return true;
  });
}

// Atomic, so two creations never draw the same value; the count starts afresh with each run of the
// program.
std::atomic<uint64_t> next_nonce{0x5356000000000001ull};

}  // namespace

uint32_t XSessionCreate(uint32_t flags, uint32_t user_index, uint32_t /*public_slots*/,
                        uint32_t /*private_slots*/, uint64_t* nonce,
                        std::array<uint8_t, kSessionInfoSize>* session_info,
                        XOverlapped* overlapped, kernel::Handle* handle) {
  kiln::system::KernelState* kernel_state = kernel::CurrentKernel();
  if (flags != kRankedSessionFlags && flags != 0) {
    return kErrorInvalidParameter;
  }
  if (Store() == nullptr || kernel_state == nullptr || !Store()->SlotProfile(user_index)) {
    return kErrorNoSuchUser;
  }
  // The handle is written during the call, whereas the nonce and session info are filled when the
  // request's work runs; the caller must keep those two alive until then.
  object_ref<XSession> session(new XSession(*kernel_state, flags));
  *handle = kernel::CreateHandle(object_ref<XObject>::Retained(session.get()));
  return RunRequest(overlapped, RequestKind::kSession,
                    [nonce, session_info](kiln::online::OnlineStore&) {
                      *nonce = next_nonce.fetch_add(1);
                      session_info->fill(0);
                      // Stores the nonce in the first 8 bytes, highest byte first, and leaves the
                      // rest 0: the first nonce gives 53 56 00 00 00 00 00 01.
                      for (size_t i = 0; i < sizeof(uint64_t); ++i) {
                        (*session_info)[i] = static_cast<uint8_t>(*nonce >> (56 - 8 * i));
                      }
                      return true;
                    });
}

uint32_t XSessionJoinLocal(kernel::Handle session, uint32_t user_count, const int32_t* users,
                           const uint32_t* /*private_slots*/, XOverlapped* overlapped) {
  for (uint32_t i = 0; i < user_count; ++i) {
    // The sign is tested before the cast to a slot number. The users are only checked, not kept:
    // joining changes nothing in the session but its state.
    if (users[i] < 0 || Store() == nullptr ||
        !Store()->SlotProfile(static_cast<uint32_t>(users[i]))) {
      return kErrorNoSuchUser;
    }
  }
  return Advance(session, SessionState::kCreated, SessionState::kJoined, overlapped);
}

uint32_t XSessionStart(kernel::Handle session, uint32_t /*flags*/, XOverlapped* overlapped) {
  return Advance(session, SessionState::kJoined, SessionState::kStarted, overlapped);
}

uint32_t XSessionWriteStats(kernel::Handle handle, uint64_t xuid, uint32_t view_count,
                            const ViewProperties* views, XOverlapped* overlapped) {
  object_ref<XSession> session = FindSession(handle);
  if (!session) {
    return kErrorInvalidHandle;
  }
  if (session->state != SessionState::kStarted) {
    return kErrorFunctionFailed;
  }
  if (xuid == 0 || Store() == nullptr || !Store()->FindProfile(xuid)) {
    return kErrorNoSuchUser;
  }
  // Flattens the views into one list: a view with two rating properties adds two entries under its
  // id, and one without properties adds none.
  std::vector<kiln::online::ViewRating> ratings;
  for (uint32_t v = 0; v < view_count; ++v) {
    for (uint32_t p = 0; p < views[v].propertyCount; ++p) {
      const UserProperty& property = views[v].properties[p];
      const bool integer =
          property.data.type == kUserDataInt64 || property.data.type == kUserDataInt32;
      // A single property that is not an integer rating refuses the whole call, before any rating
      // is written.
      if (property.propertyId != kRatingPropertyId || !integer) {
        return kErrorInvalidParameter;
      }
      ratings.push_back({views[v].viewId, property.data.value});
    }
  }
  // The work captures only the XUID and the ratings, so a write accepted here does not depend on
  // the session's later state.
  return RunRequest(overlapped, RequestKind::kStats,
                    [xuid, ratings = std::move(ratings)](kiln::online::OnlineStore& store) {
                      return store.WriteRatings(xuid, ratings);
                    });
}

uint32_t XSessionEnd(kernel::Handle session, XOverlapped* overlapped) {
  return Advance(session, SessionState::kStarted, SessionState::kEnded, overlapped);
}

uint32_t XSessionDelete(kernel::Handle handle, XOverlapped* overlapped) {
  object_ref<XSession> session = FindSession(handle);
  if (!session) {
    return kErrorInvalidHandle;
  }
  // Advance takes exactly one starting state, so the delete, which is accepted from several, makes
  // its own check.
  if (session->state == SessionState::kDeleted) {
    return kErrorFunctionFailed;
  }
  return RunRequest(overlapped, RequestKind::kSession, [session](kiln::online::OnlineStore&) {
    // The handle is not closed here; while it stays open, later calls find the session and are
    // refused for its state with kErrorFunctionFailed.
    session->state = SessionState::kDeleted;
    return true;
  });
}

}  // namespace console::xam
