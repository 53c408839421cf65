// The achievements of the running title and who wants to hear about new ones. The online
// services store keeps them across runs; the overlays read them from here.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace kiln::system {

struct AchievementInfo {
  uint32_t id = 0;
  std::string name;
  std::string description;
  std::string icon_path;  // image file of the icon; empty when there is none
  bool unlocked = false;
  uint64_t unlock_time_unix = 0;
};

struct AchievementEvent {
  uint32_t user_index = 0;
  AchievementInfo achievement;
};

class AchievementManager {
 public:
  using Callback = std::function<void(const AchievementEvent& event)>;

  // Sets the title's achievements (their unlocked state included).
  void SetAchievements(std::vector<AchievementInfo> achievements);
  std::vector<AchievementInfo> List() const;

  // Marks one unlocked and tells every callback; false when the id is unknown or the
  // achievement was unlocked already.
  bool Unlock(uint32_t user_index, uint32_t id, uint64_t unlock_time_unix);

  uint64_t RegisterNotificationCallback(Callback callback);
  void UnregisterCallback(uint64_t id);

 private:
  mutable std::mutex mutex_;
  std::vector<AchievementInfo> achievements_;
  std::map<uint64_t, Callback> callbacks_;
  uint64_t next_callback_id_ = 1;
};

}  // namespace kiln::system
