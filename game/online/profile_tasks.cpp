/*
 * Saves achievements and control settings to a player's profile and reads the settings back, as
 * tasks run by the online pump. Step issues a request and returns true while there is something to
 * wait for; Poll calls it again once the request has completed, and false ends the task. The step
 * field tells which request was the last one issued. Control settings travel as a packed blob of
 * three words, and failed writes are noted in the shared ProfileWriteStatus.
 */
#include "game/online/profile_tasks.h"

#include <bit>
#include <cmath>
#include <new>

#include "console/xam/achievements.h"
#include "console/xam/profile_settings.h"

namespace starvane {
namespace {

using console::xam::kErrorIoPending;

// Highest byte first, whatever the machine's own order: 1.0f has the bits 0x3F800000 and is stored
// as 3F 80 00 00.
void PutWord(uint8_t* out, uint32_t word) {
  out[0] = static_cast<uint8_t>(word >> 24);
  out[1] = static_cast<uint8_t>(word >> 16);
  out[2] = static_cast<uint8_t>(word >> 8);
  out[3] = static_cast<uint8_t>(word);
}

// The bytes are widened to uint32_t before the shift, since a byte of 0x80 or more shifted by 24
// would not fit a signed int.
uint32_t GetWord(const uint8_t* in) {
  return (uint32_t{in[0]} << 24) | (uint32_t{in[1]} << 16) | (uint32_t{in[2]} << 8) | in[3];
}

// True when the top bit is set: 0x80070005 counts as a failure, a plain 5 does not.
bool IsFailureClass(uint32_t error) {
  return static_cast<int32_t>(error) < 0;
}

// A stored record is taken only with finite volumes: anything else would reach the mixer.
bool HasUsableVolumes(const uint8_t* blob) {
  return std::isfinite(std::bit_cast<float>(GetWord(blob + 4))) &&
         std::isfinite(std::bit_cast<float>(GetWord(blob + 8)));
}

}  // namespace

// Scheme bits at byte 0, effects volume at 4, music volume at 8. UnpackControlSettings and
// HasUsableVolumes use the same offsets, so the three must change together.
ControlsBlob PackControlSettings(const ControlSettings& settings) {
  ControlsBlob blob;
  PutWord(&blob[0], settings.schemeBits);
  PutWord(&blob[4], std::bit_cast<uint32_t>(settings.effectsVolume));
  PutWord(&blob[8], std::bit_cast<uint32_t>(settings.musicVolume));
  return blob;
}

// Taken as stored, so a save without changes writes back the same bytes; whoever uses a
// value keeps it in range.
void UnpackControlSettings(const uint8_t* blob, ControlSettings* settings) {
  settings->schemeBits = GetWord(blob);
  settings->effectsVolume = std::bit_cast<float>(GetWord(blob + 4));
  settings->musicVolume = std::bit_cast<float>(GetWord(blob + 8));
}

ProfileWriteStatus& GetProfileWriteStatus() {
  static ProfileWriteStatus status;
  return status;
}

WriteAchievementsTask::WriteAchievementsTask(int32_t userIndex, uint32_t achievementBits)
    : userIndex(userIndex) {
  // Each set bit becomes one entry with the bit's number as its id: bits 0x5 give ids 0 and 2 and
  // a count of 2. The shift needs kAchievementCount to be at most 32.
  for (uint32_t id = 0; id < kAchievementCount; ++id) {
    if ((achievementBits & (1u << id)) != 0) {
      entries[count++] = AchievementEntry{userIndex, id};
    }
  }
  ProfileWriteStatus& status = GetProfileWriteStatus();
  // An earlier failure is cleared when the task is created, not when its request starts.
  status.achievementWriteFailed = 0;
  status.achievementFailedUser = -1;
}

bool WriteAchievementsTask::Step() {
  // Ends the task on the second call, after the write has completed, and at once when no bit was
  // set.
  if (step != 0 || count <= 0) {
    return false;
  }
  if (console::xam::XUserWriteAchievements(static_cast<uint32_t>(count), entries.data(),
                                           &overlapped) != kErrorIoPending) {
    return false;
  }
  step = 1;
  return true;
}

void WriteAchievementsTask::OnFailed(uint32_t error) {
  if (IsFailureClass(error)) {
    ProfileWriteStatus& status = GetProfileWriteStatus();
    status.achievementFailedUser = userIndex;
    status.achievementWriteFailed = 1;
  }
}

// Used for both reads. The caller sets settingId first, and the id, size and buffer are members so
// that they outlive this call while the request is pending.
uint32_t ReadControlsTask::IssueRead() {
  return console::xam::XUserReadProfileSettings(0, static_cast<uint32_t>(userIndex), 1, &settingId,
                                                &bufferSize, buffer.get(), &overlapped);
}

// The result points into the buffer, so it must be used before the next IssueRead fills that
// buffer again.
const ProfileSetting* ReadControlsTask::ReadSetting() const {
  const auto* results = reinterpret_cast<const SettingsReadResults*>(buffer.get());
  if (results->settingCount != 1 || results->settings == nullptr) {
    return nullptr;
  }
  return &results->settings[0];
}

bool ReadControlsTask::Step() {
  ControlSettings* controls = GetControlSettings(userIndex);
  switch (step) {
    case 0:
      // The trailing parentheses zero the buffer, so if nothing is written to it ReadSetting finds
      // a count of 0 and returns null.
      buffer.reset(new (std::nothrow) uint8_t[bufferSize]());
      if (buffer == nullptr || IssueRead() != kErrorIoPending) {
        return false;
      }
      step = 1;
      return true;
    case 1: {
      const ProfileSetting* setting = ReadSetting();
      if (setting == nullptr) {
        return false;
      }
      // The order of the tests matters: the type and size must be known to fit before
      // HasUsableVolumes reads up to byte 11 of the data.
      const bool accepted = setting->settingId == kControlsSettingId &&
                            setting->source == console::xam::kSettingSourceTitle &&
                            setting->data.type == console::xam::kUserDataBinary &&
                            setting->data.binary.size == kControlsBlobSize &&
                            HasUsableVolumes(setting->data.binary.data);
      if (accepted) {
        UnpackControlSettings(setting->data.binary.data, controls);
        return false;
      }
      // No usable blob, so the scheme is taken from the player's movement setting instead, with
      // the same buffer and request block.
      settingId = kMovementControlSettingId;
      if (IssueRead() != kErrorIoPending) {
        return false;
      }
      step = 2;
      return true;
    }
    case 2: {
      const ProfileSetting* setting = ReadSetting();
      if (setting != nullptr && setting->settingId == kMovementControlSettingId &&
          setting->data.type == console::xam::kUserDataInt32 && setting->data.value == 1) {
        // Only the scheme changes here; the volumes keep the values they had.
        controls->schemeBits = kSchemeMoveRightStick;
      }
      return false;
    }
    default:
      return false;
  }
}

// Keeps a pointer to the live settings, which must stay valid until Step runs. The binary part of
// the setting is left empty until then.
WriteControlsTask::WriteControlsTask(int32_t userIndex)
    : userIndex(userIndex),
      controls(GetControlSettings(userIndex)),
      setting{.source = console::xam::kSettingSourceTitle,
              .userIndex = userIndex,
              .settingId = kControlsSettingId,
              .data = {.type = console::xam::kUserDataBinary, .value = 0, .binary = {}}} {}

bool WriteControlsTask::Step() {
  if (step != 0) {
    return false;
  }
  // Packed when the write starts, so changes made while the task was queued are saved too. The
  // blob is a member because the request keeps a pointer to it.
  blob = PackControlSettings(*controls);
  setting.data.binary = {kControlsBlobSize, blob.data()};
  if (console::xam::XUserWriteProfileSettings(static_cast<uint32_t>(setting.userIndex), 1, &setting,
                                              &overlapped) != kErrorIoPending) {
    return false;
  }
  step = 1;
  return true;
}

void WriteControlsTask::OnFailed(uint32_t error) {
  if (IsFailureClass(error)) {
    ProfileWriteStatus& status = GetProfileWriteStatus();
    status.controlsSaveFailedUser = setting.userIndex;
    status.controlsSaveFailed = 1;
  }
}

}  // namespace starvane
