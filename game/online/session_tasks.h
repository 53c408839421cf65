// The statistics session of a game and the three tasks that create it, write the score
// into it and end it. The pending list runs them in order, so a session is created
// before its score is written and written before it ends.
#pragma once

#include <array>
#include <cstdint>

#include "game/online/live_task.h"

namespace starvane {

constexpr uint32_t kNoHandle = 0xFFFFFFFFu;

struct LiveSession {
  uint32_t handle = kNoHandle;
  int32_t userIndex = -1;
  uint64_t xuid = 0;
  uint8_t started = 0;
  uint8_t ranked = 0;  // the user was online when the session was created
};
LiveSession& GetLiveSession();

enum UserDataType : uint8_t {
  kUserDataInt32 = 1,
  kUserDataInt64 = 2,
  kUserDataBinary = 6,
};

struct UserData {
  uint8_t type = 0;
  int64_t value = 0;
};

struct UserProperty {
  uint32_t propertyId = 0;
  UserData data;
};

struct ViewProperties {
  uint32_t viewId = 0;
  uint32_t propertyCount = 0;
  UserProperty* properties = nullptr;
};

constexpr uint32_t kScorePropertyId = 0x20000003;

class CreateSessionTask final : public LiveTask {
 public:
  CreateSessionTask(int32_t userIndex, uint8_t ranked) : userIndex(userIndex), ranked(ranked) {}

  LiveSession* session = &GetLiveSession();
  int32_t userIndex;
  uint8_t ranked;
  uint64_t nonce = 0;                        // written by the platform on creation
  std::array<uint8_t, 60> sessionInfo = {};  // written by the platform on creation
  uint32_t privateSlotFlag = 1;              // the local join's one private slot
};

class WriteStatsTask final : public LiveTask {
 public:
  WriteStatsTask(uint32_t viewId, int64_t score)
      : property{kScorePropertyId, UserData{kUserDataInt64, score}},
        viewProperties{viewId, 1, &property} {}

  LiveSession* session = &GetLiveSession();
  UserProperty property;
  ViewProperties viewProperties;
};

class EndSessionTask final : public LiveTask {
 public:
  LiveSession* session = &GetLiveSession();
};

}  // namespace starvane
