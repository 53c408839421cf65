// The statistics session of a game and the three tasks that create it, write the score
// into it and end it. The pending list runs them in order, so a session is created
// before its score is written and written before it ends.
#pragma once

#include <array>
#include <cstdint>

#include "console/xam/online_records.h"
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

using console::xam::kUserDataBinary;
using console::xam::kUserDataInt32;
using console::xam::kUserDataInt64;
using console::xam::UserData;
using console::xam::UserProperty;
using console::xam::ViewProperties;

constexpr uint32_t kScorePropertyId = console::xam::kRatingPropertyId;

class CreateSessionTask final : public LiveTask {
 public:
  CreateSessionTask(int32_t userIndex, uint8_t ranked) : userIndex(userIndex), ranked(ranked) {}

  // Sets the user's contexts and creates the session, then joins it locally and starts it.
  bool Step() override;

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
      : property{kScorePropertyId, UserData{kUserDataInt64, score, {}}},
        viewProperties{viewId, 1, &property} {}

  // Writes the score into a started session; nothing for one that did not start.
  bool Step() override;

  LiveSession* session = &GetLiveSession();
  UserProperty property;
  ViewProperties viewProperties;
};

class EndSessionTask final : public LiveTask {
 public:
  // Sets presence off, ends a started session (its failure does not matter) and deletes
  // the session.
  bool Step() override;
  // Hands the session's handle to the handle-close thread and resets the record,
  // however the task ended.
  void OnFinished() override;

  LiveSession* session = &GetLiveSession();
};

}  // namespace starvane
