/*
 * Runs accepted online requests against the active store and reports their outcome through the
 * caller's overlapped block. RunRequest wraps yes-or-no work as counted work; RunCountedRequest
 * marks the block pending, then either calls Complete directly or queues the request in
 * DeferredQueue, whose frame listener calls Complete when the request is due. Both paths return
 * kErrorIoPending, so callers learn the outcome from the block alone. The block, and whatever the
 * work points to, must stay alive until the status word changes.
 */
#include "console/xam/online_request.h"

#include <deque>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>

#include "console/kernel/guest_thread.h"
#include "console/xam/overlapped.h"
#include "kiln/chrono/frame_clock.h"
#include "kiln/cvar/flag.h"
#include "kiln/online/online_store.h"

namespace console::xam {
namespace {

// Indexed by RequestKind, so the order must match the enum; kRead has no name here, and ShouldFail
// returns before it would index with it.
constexpr const char* kKindNames[] = {"achievements", "settings_read", "settings_write", "session",
                                      "stats"};

// Splits on commas without trimming, so "stats, session" is refused for its item " session".
std::optional<std::string> CheckFailList(const std::string& list) {
  std::stringstream items(list);
  std::string item;
  while (std::getline(items, item, ',')) {
    bool known = false;
    for (const char* name : kKindNames) {
      known = known || item == name;
    }
    if (!known) {
      return "'" + item +
             "' is not one of achievements, settings_read, settings_write, session, stats";
    }
  }
  return std::nullopt;
}

}  // namespace
}  // namespace console::xam

KILN_DEFINE_FLAG(int32_t, kiln_online_latency_frames, 0, "Testing",
                 "Online requests complete this many presented frames after they were made "
                 "(0: inside the call).",
                 kiln::cvar::kLifecycleStartup, nullptr);
KILN_DEFINE_FLAG(std::string, kiln_online_fail, "", "Testing",
                 "Comma list of online request kinds that complete as failed: achievements, "
                 "settings_read, settings_write, session, stats.",
                 kiln::cvar::kLifecycleStartup, &console::xam::CheckFailList);

namespace console::xam {
namespace {

bool ShouldFail(RequestKind kind) {
  if (kind == RequestKind::kRead) {
    return false;
  }
  std::stringstream items(FLAGS_kiln_online_fail.get());
  std::string item;
  while (std::getline(items, item, ',')) {
    if (item == kKindNames[static_cast<int>(kind)]) {
      return true;
    }
  }
  return false;
}

// `done` stays empty when there is no store, the kind is set to fail, no termination hold is
// granted or the work fails; the title sees the same failure for all four.
void Complete(XOverlapped* overlapped, RequestKind kind, const CountedWork& work) {
  std::optional<uint32_t> done;
  kiln::online::OnlineStore* store = Store();
  if (store != nullptr && !ShouldFail(kind)) {
    kiln::system::KernelState* kernel = kernel::CurrentKernel();
    // The transaction commits before the status word says so, and the process does not
    // end in between.
    if (kernel == nullptr) {
      done = work(*store);
    } else if (std::optional<kiln::system::KernelState::TerminationHold> hold =
                   kernel->HoldTermination()) {
      done = work(*store);
    }
  }
  overlapped->result = done.value_or(0);
  overlapped->extendedError = done ? 0 : kExtendedErrorFailed;
  PublishOverlappedStatus(overlapped, done ? 0 : kErrorFunctionFailed);
}

struct Deferred {
  uint64_t due_frame;
  XOverlapped* overlapped;
  RequestKind kind;
  CountedWork work;
};

// Requests waiting for their frame, oldest first.
struct DeferredQueue {
  std::mutex mutex;
  std::deque<Deferred> queue;
  uint64_t listener = 0;

  void Add(Deferred deferred) {
    std::lock_guard lock(mutex);
    // Registered with the first deferred request, so without a latency no listener is added.
    if (listener == 0) {
      listener = kiln::chrono::AddFrameListener([this](uint64_t frame) { RunDue(frame); });
    }
    queue.push_back(std::move(deferred));
  }

  void RunDue(uint64_t frame) {
    for (;;) {
      Deferred next;
      {
        std::lock_guard lock(mutex);
        // Stops at the first request that is not due, so the queue relies on due frames not
        // decreasing from front to back.
        if (queue.empty() || queue.front().due_frame > frame) {
          return;
        }
        next = std::move(queue.front());
        queue.pop_front();
      }
      // Runs outside the lock, so other threads can add requests during the work, and work that
      // adds one itself does not deadlock on the mutex.
      Complete(next.overlapped, next.kind, next.work);
    }
  }
};

DeferredQueue& Deferrals() {
  static DeferredQueue* deferrals = new DeferredQueue();  // its listener outlives statics
  return *deferrals;
}

}  // namespace

kiln::online::OnlineStore* Store() {
  return kiln::online::GetActiveStore();
}

uint32_t RunRequest(XOverlapped* overlapped, RequestKind kind, RequestWork work) {
  return RunCountedRequest(
      overlapped, kind,
      [work = std::move(work)](kiln::online::OnlineStore& store) -> std::optional<uint32_t> {
        return work(store) ? std::optional<uint32_t>(0) : std::nullopt;
      });
}

uint32_t RunCountedRequest(XOverlapped* overlapped, RequestKind kind, CountedWork work) {
  // The block is reset before the request is queued; done afterwards, it could overwrite a
  // completion already written by the presenting thread.
  overlapped->extendedError = 0;
  overlapped->result = 0;
  overlapped->status = kErrorIoPending;
  const int32_t latency = FLAGS_kiln_online_latency_frames.get();
  if (latency > 0) {
    // With a latency of 3, a request made at a count of 100 presented frames is due at frame 103.
    Deferrals().Add({kiln::chrono::PresentedFrameCount() + static_cast<uint64_t>(latency),
                     overlapped, kind, std::move(work)});
  } else {
    // The block already holds its final status when this call answers 997.
    Complete(overlapped, kind, work);
  }
  return kErrorIoPending;
}

}  // namespace console::xam
