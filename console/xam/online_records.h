// The records the online-service calls take and fill: the overlapped request block, user
// data and properties, statistics views, profile settings and achievement entries. They
// are host records in host byte order; only a profile setting's binary data is stored as
// the caller laid it out.
#pragma once

#include <cstdint>

namespace console::xam {

// Result codes of the online requests.
constexpr uint32_t kErrorIoPending = 997;     // accepted; the status word stays 997 until done
constexpr uint32_t kErrorIoIncomplete = 996;  // asked about a request that is still pending
constexpr uint32_t kErrorInvalidHandle = 6;
constexpr uint32_t kErrorInsufficientBuffer = 122;
constexpr uint32_t kErrorFunctionFailed = 1627;
// The extended error of a failed request: a failure-class result (negative as signed).
constexpr uint32_t kExtendedErrorFailed = 0x8007065B;

// The request block of one asynchronous call, reused for a caller's successive requests.
struct XOverlapped {
  uint32_t status = 0;  // 997 while the request is pending, written last on completion
  uint32_t result = 0;
  uint32_t context = 0;
  uint32_t event = 0;
  uint32_t completionRoutine = 0;
  uint32_t completionContext = 0;
  uint32_t extendedError = 0;
};

enum UserDataType : uint8_t {
  kUserDataInt32 = 1,
  kUserDataInt64 = 2,
  kUserDataBinary = 6,
};

struct UserData {
  uint8_t type = 0;
  int64_t value = 0;  // kUserDataInt32 and kUserDataInt64
  struct {
    uint32_t size = 0;
    const uint8_t* data = nullptr;
  } binary;  // kUserDataBinary
};

struct UserProperty {
  uint32_t propertyId = 0;
  UserData data;
};

struct ViewProperties {
  uint32_t viewId = 0;
  uint32_t propertyCount = 0;
  const UserProperty* properties = nullptr;
};

// The rating property of a leaderboard view.
constexpr uint32_t kRatingPropertyId = 0x20000003;

struct AchievementEntry {
  int32_t userIndex = 0;
  uint32_t achievementId = 0;
};

enum ProfileSettingSource : uint32_t {
  kSettingSourceNotSet = 0,  // never written: the setting's default
  kSettingSourceTitle = 2,
};

struct ProfileSetting {
  uint32_t source = 0;
  int32_t userIndex = 0;
  uint32_t settingId = 0;
  UserData data;
};

// The start of a profile read's buffer; the settings and their binary data follow it.
struct SettingsReadResults {
  uint32_t settingCount = 0;
  ProfileSetting* settings = nullptr;
};

// A leaderboard view to read and the columns wanted (the rows always carry XUID, rank,
// rating and gamertag).
struct StatsSpec {
  uint32_t viewId = 0;
  uint32_t columnCount = 0;
  uint16_t columnIds[64] = {};
};

struct StatsRow {
  uint64_t xuid = 0;
  uint32_t rank = 0;  // 1-based; 0 for a player without a row
  int64_t rating = 0;
  char gamertag[16] = {};
  uint32_t columnCount = 0;
  const void* columns = nullptr;
};

struct StatsView {
  uint32_t viewId = 0;
  uint32_t totalViewRows = 0;  // rows of the whole view
  uint32_t rowCount = 0;       // rows returned
  StatsRow* rows = nullptr;
};

// The start of a statistics read's buffer; the views and their rows follow it.
struct StatsReadResults {
  uint32_t viewCount = 0;
  StatsView* views = nullptr;
};

// One friend of a friends enumeration; the title reads only the XUID. The records lie
// 196 bytes apart, so the XUID is only 4-byte aligned.
#pragma pack(push, 4)
struct FriendRecord {
  uint64_t xuid = 0;
  uint8_t rest[188] = {};
};
#pragma pack(pop)
static_assert(sizeof(FriendRecord) == 196);

}  // namespace console::xam
