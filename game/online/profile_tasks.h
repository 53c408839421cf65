// Per-user data carried to and from the platform: the achievements earned in a game and
// the control settings kept in the user's profile. The two writes leave a failure flag
// and the failing user for the front end's wait screens.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "console/xam/online_records.h"
#include "game/core/control_settings.h"
#include "game/online/live_task.h"

namespace starvane {

constexpr uint32_t kControlsSettingId = 0x63E83FFF;  // the first title-specific setting
constexpr uint32_t kMovementControlSettingId = 0x10040024;
constexpr uint32_t kProfileReadBufferSize = 1500;
constexpr int32_t kAchievementCount = 12;
constexpr uint32_t kControlsBlobSize = 12;

using console::xam::AchievementEntry;
using console::xam::ProfileSetting;
using console::xam::SettingsReadResults;

// The profile's form of a ControlSettings record: scheme bits and the two volumes as
// big-endian 32-bit words.
using ControlsBlob = std::array<uint8_t, kControlsBlobSize>;
ControlsBlob PackControlSettings(const ControlSettings& settings);
void UnpackControlSettings(const uint8_t* blob, ControlSettings* settings);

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

  bool Step() override;
  // A failure-class (negative) error marks the write failed for this user.
  void OnFailed(uint32_t error) override;

  int32_t userIndex;
  int32_t count = 0;
  std::array<AchievementEntry, kAchievementCount> entries = {};
};

class ReadControlsTask final : public LiveTask {
 public:
  explicit ReadControlsTask(int32_t userIndex) : userIndex(userIndex) {}

  // Reads the title setting into the user's ControlSettings; without a usable one, the
  // movement-control gamer setting's value 1 selects scheme 1.
  bool Step() override;

  int32_t userIndex;
  uint32_t settingId = kControlsSettingId;
  uint32_t bufferSize = kProfileReadBufferSize;
  std::unique_ptr<uint8_t[]> buffer;  // the read's results, allocated when it starts

 private:
  uint32_t IssueRead();
  // The one setting the read delivered, or null.
  const ProfileSetting* ReadSetting() const;
};

class WriteControlsTask final : public LiveTask {
 public:
  // Writes the live ControlSettings record of `userIndex` (clamped to 0..3), packed when
  // the write is issued.
  explicit WriteControlsTask(int32_t userIndex);

  bool Step() override;
  // A failure-class (negative) error marks the save failed for this user.
  void OnFailed(uint32_t error) override;

  int32_t userIndex;
  ControlSettings* controls;
  ControlsBlob blob = {};
  ProfileSetting setting;
};

}  // namespace starvane
