#include "game/online/profile_tasks.h"

namespace starvane {

ProfileWriteStatus& GetProfileWriteStatus() {
  static ProfileWriteStatus status;
  return status;
}

WriteAchievementsTask::WriteAchievementsTask(int32_t userIndex, uint32_t achievementBits)
    : userIndex(userIndex) {
  for (uint32_t id = 0; id < kAchievementCount; ++id) {
    if ((achievementBits & (1u << id)) != 0) {
      entries[count++] = AchievementEntry{userIndex, id};
    }
  }
  ProfileWriteStatus& status = GetProfileWriteStatus();
  status.achievementWriteFailed = 0;
  status.achievementFailedUser = -1;
}

WriteControlsTask::WriteControlsTask(int32_t userIndex)
    : userIndex(userIndex),
      setting{.source = 2,
              .userIndex = userIndex,
              .settingId = kControlsSettingId,
              .dataType = kUserDataBinary,
              .dataSize = 12,
              .data = GetControlSettings(userIndex)} {}

}  // namespace starvane
