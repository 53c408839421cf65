/*
 * Serves reads and writes of profile settings by checking the arguments in the call and leaving
 * the settings' store access to a request. A read lays its results out in the caller's buffer,
 * which must stay alive until the request completes; a write copies the data first, so the
 * caller's memory is not needed afterwards. Both resolve the slot to an XUID at the call, so a
 * deferred request keeps to that user even if the slot changes.
 */
#include "console/xam/profile_settings.h"

#include <cstring>
#include <new>
#include <vector>

#include "console/kernel/win32_errors.h"
#include "console/xam/online_request.h"
#include "kiln/online/online_store.h"

namespace console::xam {
namespace {

bool IsTitleSetting(uint32_t id) {
  return id == kTitleSetting1;
}

bool IsKnownSetting(uint32_t id) {
  return IsTitleSetting(id) || id == kGamerSettingMovementControl;
}

// Empty for a slot above 3, without a store, or for a slot without a profile; both callers answer
// these with kErrorNoSuchUser.
std::optional<uint64_t> SlotXuid(uint32_t user_index) {
  if (user_index > 3 || Store() == nullptr) {
    return std::nullopt;
  }
  std::optional<kiln::online::Profile> profile = Store()->SlotProfile(user_index);
  return profile ? std::optional<uint64_t>(profile->xuid) : std::nullopt;
}

// Lays the results out in `buffer`: the header, the settings, then their binary data.
void FillResults(kiln::online::OnlineStore& store, uint64_t xuid, uint32_t user_index,
                 const std::vector<uint32_t>& ids, uint8_t* buffer) {
  auto* results = reinterpret_cast<SettingsReadResults*>(buffer);
  auto* settings = reinterpret_cast<ProfileSetting*>(buffer + sizeof(SettingsReadResults));
  // The binary area starts behind the whole settings array. The pointer advances only by the bytes
  // actually stored, so the binaries lie back to back in the order of the ids.
  uint8_t* data = buffer + sizeof(SettingsReadResults) + ids.size() * sizeof(ProfileSetting);
  results->settingCount = static_cast<uint32_t>(ids.size());
  results->settings = settings;
  for (size_t i = 0; i < ids.size(); ++i) {
    // Placement new gives each record its defaults whatever the buffer held, so a setting that is
    // not found keeps size 0, a null data pointer and value 0.
    ProfileSetting& setting = *new (&settings[i]) ProfileSetting{};
    setting.userIndex = static_cast<int32_t>(user_index);
    setting.settingId = ids[i];
    setting.source = kSettingSourceNotSet;
    if (IsTitleSetting(ids[i])) {
      setting.data.type = kUserDataBinary;
      if (std::optional<std::vector<uint8_t>> stored = store.TitleSetting(xuid, ids[i])) {
        std::memcpy(data, stored->data(), stored->size());
        setting.source = kSettingSourceTitle;
        setting.data.binary.size = static_cast<uint32_t>(stored->size());
        setting.data.binary.data = data;
        data += stored->size();
      }
    } else {
      setting.data.type = kUserDataInt32;
      if (std::optional<int64_t> stored = store.GamerSetting(xuid, ids[i])) {
        setting.source = kSettingSourceTitle;
        setting.data.value = *stored;
      }
    }
  }
}

}  // namespace

uint32_t ProfileReadBufferSize(uint32_t setting_count) {
  // Reserves the largest size for each setting, integer ones included, because the stored sizes
  // are read only when the request runs.
  return static_cast<uint32_t>(sizeof(SettingsReadResults) +
                               setting_count *
                                   (sizeof(ProfileSetting) + kiln::online::kMaxSettingSize));
}

uint32_t XUserReadProfileSettings(uint32_t /*title_id*/, uint32_t user_index,
                                  uint32_t setting_count, const uint32_t* setting_ids,
                                  uint32_t* buffer_size, void* buffer, XOverlapped* overlapped) {
  const std::optional<uint64_t> xuid = SlotXuid(user_index);
  if (!xuid) {
    return kErrorNoSuchUser;
  }
  if (setting_count == 0 || setting_count > 32) {
    return kErrorInvalidParameter;
  }
  // Copied because a deferred request runs after this call has returned, when the caller's array
  // may be gone.
  std::vector<uint32_t> ids(setting_ids, setting_ids + setting_count);
  for (uint32_t id : ids) {
    if (!IsKnownSetting(id)) {
      return kErrorInvalidParameter;
    }
  }
  const uint32_t needed = ProfileReadBufferSize(setting_count);
  // A null buffer makes the call a size query: `*buffer_size` is then written without being read.
  // The overlapped block stays untouched, so there is no request to wait for.
  if (buffer == nullptr || *buffer_size < needed) {
    *buffer_size = needed;
    return kErrorInsufficientBuffer;
  }
  auto* bytes = static_cast<uint8_t*>(buffer);
  return RunRequest(
      overlapped, RequestKind::kSettingsRead,
      [xuid = *xuid, user_index, ids = std::move(ids), bytes](kiln::online::OnlineStore& store) {
        FillResults(store, xuid, user_index, ids, bytes);
        return true;
      });
}

uint32_t XUserWriteProfileSettings(uint32_t user_index, uint32_t setting_count,
                                   const ProfileSetting* settings, XOverlapped* overlapped) {
  const std::optional<uint64_t> xuid = SlotXuid(user_index);
  if (!xuid) {
    return kErrorNoSuchUser;
  }
  std::vector<kiln::online::TitleSettingValue> values;
  for (uint32_t i = 0; i < setting_count; ++i) {
    const ProfileSetting& setting = settings[i];
    const UserData& data = setting.data;
    // One unsuitable setting refuses the whole write, as nothing is handed to the store before the
    // loop has passed them all. The size and pointer are checked before the bytes are copied
    // below.
    if (!IsTitleSetting(setting.settingId) || data.type != kUserDataBinary ||
        data.binary.size == 0 || data.binary.size > kiln::online::kMaxSettingSize ||
        data.binary.data == nullptr) {
      return kErrorInvalidParameter;
    }
    values.push_back({setting.settingId,
                      std::vector<uint8_t>(data.binary.data, data.binary.data + data.binary.size)});
  }
  // Reached with a `setting_count` of 0.
  if (values.empty()) {
    return kErrorInvalidParameter;
  }
  return RunRequest(overlapped, RequestKind::kSettingsWrite,
                    [xuid = *xuid, values = std::move(values)](kiln::online::OnlineStore& store) {
                      return store.WriteTitleSettings(xuid, values);
                    });
}

}  // namespace console::xam
