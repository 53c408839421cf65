// Per-user data carried to and from the platform: the achievements earned in a game and
// the control settings kept in the user's profile. The two writes leave a failure flag
// and the failing user for the front end's wait screens.
#pragma once

#include <array>
#include <cstdint>

#include "game/core/control_settings.h"
#include "game/online/live_task.h"
#include "game/online/session_tasks.h"

namespace starvane {

constexpr uint32_t kControlsSettingId = 0x63E83FFF;  // the first title-specific setting
constexpr uint32_t kProfileReadBufferSize = 1500;
constexpr int32_t kAchievementCount = 12;

struct AchievementEntry {
  int32_t userIndex = 0;
  uint32_t achievementId = 0;
};

struct ProfileSetting {
  uint32_t source = 0;  // 2: written by the title
  int32_t userIndex = 0;
  uint32_t settingId = 0;
  uint8_t dataType = 0;
  uint32_t dataSize = 0;
  ControlSettings* data = nullptr;
};

// Failure flags of the writes, with the user of the failed write (-1 none).
struct ProfileWriteStatus {
  uint8_t achievementWriteFailed = 0;
  int32_t achievementFailedUser = -1;
  uint8_t controlsSaveFailed = 0;
  int32_t controlsSaveFailedUser = -1;
};
ProfileWriteStatus& GetProfileWriteStatus();

class WriteAchievementsTask final : public LiveTask {
 public:
  // One entry per set bit 0..11, in ascending order; clears the achievement failure.
  WriteAchievementsTask(int32_t userIndex, uint32_t achievementBits);

  int32_t userIndex;
  int32_t count = 0;
  std::array<AchievementEntry, kAchievementCount> entries = {};
};

class ReadControlsTask final : public LiveTask {
 public:
  explicit ReadControlsTask(int32_t userIndex) : userIndex(userIndex) {}

  int32_t userIndex;
  uint32_t settingId = kControlsSettingId;
  uint32_t bufferSize = kProfileReadBufferSize;
  std::unique_ptr<uint8_t[]> buffer;  // the read's results, allocated when it starts
};

class WriteControlsTask final : public LiveTask {
 public:
  // Writes the live ControlSettings record of `userIndex` (clamped to 0..3).
  explicit WriteControlsTask(int32_t userIndex);

  int32_t userIndex;
  ProfileSetting setting;
};

}  // namespace starvane
