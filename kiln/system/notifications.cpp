/*
 * Keeps one queue per listener: Post copies a notification into each queue whose mask shares a bit
 * with the area, and TakeNext removes it from one queue, so the other listeners keep theirs.
 */
#include "kiln/system/notifications.h"

#include <algorithm>

namespace kiln::system {

uint32_t NotificationCenter::CreateListener(uint32_t area_mask) {
  std::lock_guard lock(mutex_);
  uint32_t id = next_listener_++;
  listeners_.emplace(id, Listener{area_mask, {}});
  return id;
}

void NotificationCenter::Post(NotificationArea area, uint32_t id, uint32_t parameter) {
  std::lock_guard lock(mutex_);
  for (auto& [handle, listener] : listeners_) {
    // A mask of 0x3 takes both areas, and a mask of 0 takes nothing.
    if ((listener.area_mask & area) != 0) {
      listener.queue.push_back(Notification{id, parameter});
    }
  }
}

// With ids 10, 9, 10 queued, a wanted_id of 9 takes the second and leaves the rest in order. On
// false, the outputs stay unwritten.
bool NotificationCenter::TakeNext(uint32_t listener, uint32_t wanted_id, uint32_t* id,
                                  uint32_t* parameter) {
  std::lock_guard lock(mutex_);
  auto found = listeners_.find(listener);
  if (found == listeners_.end()) {
    return false;
  }
  std::deque<Notification>& queue = found->second.queue;
  auto next = std::find_if(queue.begin(), queue.end(), [wanted_id](const Notification& n) {
    return wanted_id == 0 || n.id == wanted_id;
  });
  if (next == queue.end()) {
    return false;
  }
  *id = next->id;
  *parameter = next->parameter;
  queue.erase(next);
  return true;
}

NotificationCenter& Notifications() {
  static NotificationCenter* center =
      new NotificationCenter();  // guest threads may outlive statics
  return *center;
}

}  // namespace kiln::system
