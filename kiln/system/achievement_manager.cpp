/*
 * Keeps the title's achievements and the callbacks under one mutex; Unlock changes an entry and
 * copies out the event and the callbacks under it, then calls them once it is released.
 */
#include "kiln/system/achievement_manager.h"

#include <algorithm>

namespace kiln::system {

void AchievementManager::SetAchievements(std::vector<AchievementInfo> achievements) {
  std::lock_guard lock(mutex_);
  achievements_ = std::move(achievements);
}

std::vector<AchievementInfo> AchievementManager::List() const {
  std::lock_guard lock(mutex_);
  return achievements_;
}

bool AchievementManager::Unlock(uint32_t user_index, uint32_t id, uint64_t unlock_time_unix) {
  AchievementEvent event;
  std::vector<Callback> callbacks;
  {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(achievements_.begin(), achievements_.end(),
                           [id](const AchievementInfo& a) { return a.id == id; });
    // The test and the mark below share one lock, so of two threads unlocking the same id just one
    // returns true and notifies.
    if (it == achievements_.end() || it->unlocked) {
      return false;
    }
    it->unlocked = true;
    it->unlock_time_unix = unlock_time_unix;
    event.user_index = user_index;
    event.achievement = *it;
    // Works on copies, so a callback may register or unregister others; one removed after this
    // point can still be called for this event.
    for (const auto& [callback_id, callback] : callbacks_) {
      callbacks.push_back(callback);
    }
  }
  // Outside the lock: a callback may read the list.
  for (const auto& callback : callbacks) {
    callback(event);
  }
  return true;
}

uint64_t AchievementManager::RegisterNotificationCallback(Callback callback) {
  std::lock_guard lock(mutex_);
  uint64_t id = next_callback_id_++;
  callbacks_.emplace(id, std::move(callback));
  return id;
}

void AchievementManager::UnregisterCallback(uint64_t id) {
  std::lock_guard lock(mutex_);
  callbacks_.erase(id);
}

}  // namespace kiln::system
