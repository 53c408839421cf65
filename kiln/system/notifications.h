// System notifications of the console: the runtime and its overlays post them, and each
// listener the title creates takes those of its areas in the order they were posted.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>

namespace kiln::system {

enum NotificationArea : uint32_t {
  kNotificationAreaSystem = 0x1,
  kNotificationAreaLive = 0x2,
};

// Ids of the system area.
inline constexpr uint32_t kNotificationSystemUi = 9;  // parameter: 1 shown, 0 hidden
inline constexpr uint32_t kNotificationSigninChanged = 10;
inline constexpr uint32_t kNotificationProfileSettingsChanged = 14;

class NotificationCenter {
 public:
  // A listener for the areas of `area_mask`; ids start at 1.
  uint32_t CreateListener(uint32_t area_mask);
  // Queues the notification for every listener of `area`.
  void Post(NotificationArea area, uint32_t id, uint32_t parameter);
  // Takes the listener's oldest notification (of `wanted_id`, or of any id when it is 0);
  // false when there is none or no such listener.
  bool TakeNext(uint32_t listener, uint32_t wanted_id, uint32_t* id, uint32_t* parameter);

 private:
  struct Notification {
    uint32_t id;
    uint32_t parameter;
  };
  struct Listener {
    uint32_t area_mask;
    std::deque<Notification> queue;
  };

  std::mutex mutex_;
  std::map<uint32_t, Listener> listeners_;
  uint32_t next_listener_ = 1;
};

// The process's notification center.
NotificationCenter& Notifications();

}  // namespace kiln::system
