// Achievement writes and the control settings kept in the profile.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "console/xam/profile_settings.h"
#include "console/xam/user.h"
#include "game/core/control_settings.h"
#include "game/online/live_pump.h"
#include "game/online/profile_tasks.h"
#include "tests/game_online/online_fixture.h"

namespace starvane {
namespace {

using ::testing::ElementsAre;
using testing::OnlineTest;
using testing::ScopedFlag;

// A bit's position is its achievement id: 0x810 has bits 4 and 11 set and gives ids 4 and 11. Bit
// 12 (0x1000) is past the twelve achievements, so it gives no entry and the count stays 0.
TEST(WriteAchievementsTask, OneEntryPerBitInIdOrder) {
  struct Case {
    uint32_t bits;
    std::vector<uint32_t> ids;
  } cases[] = {
      {0x001, {0}},
      {0x810, {4, 11}},
      {0xFFF, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {0x1000, {}},
  };
  for (const Case& c : cases) {
    WriteAchievementsTask task(2, c.bits);
    std::vector<uint32_t> ids;
    for (int32_t i = 0; i < task.count; ++i) {
      EXPECT_EQ(task.entries[static_cast<size_t>(i)].userIndex, 2);
      ids.push_back(task.entries[static_cast<size_t>(i)].achievementId);
    }
    EXPECT_EQ(ids, c.ids) << std::hex << c.bits;
  }
  // Step answers false when the task is done. With no entries it gets there without a platform
  // call, so this runs without a runtime or a guest thread.
  WriteAchievementsTask none(0, 0x1000);
  EXPECT_FALSE(none.Step()) << "nothing to write: no request";
}

// The top bit decides: 0x80000000 marks the write as failed, while 0x7FFFFFFF and 5 leave the flag
// at 0 and the user at -1.
TEST(ProfileWrites, OnlyFailureClassErrorsMarkTheWriteFailed) {
  struct Case {
    uint32_t error;
    uint8_t failed;
  } cases[] = {{0x8007065B, 1}, {0x80000000, 1}, {5, 0}, {0x7FFFFFFF, 0}};
  for (const Case& c : cases) {
    ProfileWriteStatus& status = GetProfileWriteStatus();
    // Constructing the task clears the achievement fields. The second case depends on it, because
    // the first has just left them at 1 and user 1 and nothing else in the loop resets them.
    WriteAchievementsTask achievements(1, 0x3);
    ASSERT_EQ(status.achievementWriteFailed, 0);
    ASSERT_EQ(status.achievementFailedUser, -1);
    achievements.OnFailed(c.error);
    EXPECT_EQ(status.achievementWriteFailed, c.failed) << std::hex << c.error;
    EXPECT_EQ(status.achievementFailedUser, c.failed ? 1 : -1);

    // The controls fields are cleared by hand, so what is checked below comes from this case's
    // OnFailed alone. User 5 is reported as given and not brought down to record 3.
    status.controlsSaveFailed = 0;
    status.controlsSaveFailedUser = -1;
    WriteControlsTask controls(5);
    controls.OnFailed(c.error);
    EXPECT_EQ(status.controlsSaveFailed, c.failed) << std::hex << c.error;
    EXPECT_EQ(status.controlsSaveFailedUser, c.failed ? 5 : -1);
  }
}

// The read's buffer as the platform leaves it, with one setting.
struct ReadBuffer {
  // The three parts share one allocation: the results point to the setting, and the setting's
  // binary value points to the data. The task's buffer therefore has to stay in place until Step
  // has read it.
  SettingsReadResults results;
  ProfileSetting setting;
  // The blob fills 12 bytes. The spare room keeps the case that claims 13 bytes inside the array.
  uint8_t data[16];
};

// Each case places a finished first read in the task's buffer and calls Step once to judge it. A
// usable setting replaces the record's values; with anything else the record keeps its defaults
// and the task turns to the movement control setting.
TEST(ReadControlsTask, TakesOnlyAUsableTitleSetting) {
  const float nan = std::nanf("");
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    // The defaults below describe a usable setting, so each case names just the field it spoils. A
    // new case that names nothing but itself expects the setting to be taken.
    uint32_t id = kControlsSettingId;
    uint32_t source = console::xam::kSettingSourceTitle;
    uint8_t type = console::xam::kUserDataBinary;
    // One 32-bit scheme word and two 32-bit volumes make 12 bytes, and the size has to match
    // exactly: 11 and 13 are both refused.
    uint32_t size = 12;
    ControlSettings stored = {1, 0.5f, 0.25f};
    bool taken = true;
    ControlSettings expected = {1, 0.5f, 0.25f};
  } cases[] = {
      {.name = "usable"},
      {.name = "11 bytes", .size = 11, .taken = false},
      {.name = "13 bytes", .size = 13, .taken = false},
      {.name = "another id", .id = 0x63E83FFE, .taken = false},
      {.name = "never written", .source = 0, .taken = false},
      {.name = "not binary", .type = console::xam::kUserDataInt32, .taken = false},
      {.name = "NaN volume", .stored = {1, nan, 0.5f}, .taken = false},
      {.name = "infinite second volume", .stored = {1, 0.5f, inf}, .taken = false},
      {.name = "negative infinite first volume", .stored = {1, -inf, 0.5f}, .taken = false},
      {.name = "out of range, taken as stored",
       .stored = {0xFF, -3.0f, 7.0f},
       .expected = {0xFF, -3.0f, 7.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int32_t user : {1, 5}) {
      // There are records for users 0 to 3, and a higher number uses the last one: user 1 reads
      // into record 1, user 5 into record 3.
      const int32_t record = user > 3 ? 3 : user;
      // Starting from the defaults is what makes a refused setting visible, since the record then
      // still equals a fresh ControlSettings.
      ResetControlSettings(record);
      ReadControlsTask task(user);
      // The task owns the buffer, so it is allocated as the byte array that the task will release,
      // and the ReadBuffer is built in place inside it.
      task.buffer.reset(new uint8_t[sizeof(ReadBuffer)]());
      auto* read = new (task.buffer.get()) ReadBuffer{};
      // The data has to be in the packed big-endian form, not a copy of the struct's memory,
      // because that is what the read unpacks.
      const ControlsBlob blob = PackControlSettings(c.stored);
      std::memcpy(read->data, blob.data(), blob.size());
      read->results = {1, &read->setting};
      read->setting.settingId = c.id;
      read->setting.source = c.source;
      read->setting.data.type = c.type;
      read->setting.data.binary = {c.size, read->data};
      // Step 1 is where the task looks at the answer to its first request, so setting it by hand
      // skips the request itself.
      task.step = 1;
      task.Step();  // off a guest thread the fall-back read is refused
      const ControlSettings* settings = GetControlSettings(record);
      const ControlSettings expected = c.taken ? c.expected : ControlSettings{};
      EXPECT_EQ(settings->schemeBits, expected.schemeBits) << user;
      EXPECT_EQ(settings->effectsVolume, expected.effectsVolume) << user;
      EXPECT_EQ(settings->musicVolume, expected.musicVolume) << user;
      // The id shows which way the task went. It moves to the movement control setting when the
      // first answer was refused and stays on the controls setting when it was taken.
      EXPECT_EQ(task.settingId, c.taken ? kControlsSettingId : kMovementControlSettingId);
    }
  }
}

// The fall-back counts only as a 32-bit integer equal to 1. The last case holds the value 1 as a
// 64-bit integer, and the type alone makes it leave the default scheme.
TEST(ReadControlsTask, MovementControlOneSelectsSchemeOne) {
  struct Case {
    uint8_t type;
    int64_t value;
    uint32_t scheme;
  } cases[] = {{console::xam::kUserDataInt32, 1, 1},
               {console::xam::kUserDataInt32, 0, kSchemeAimRightStick},
               {console::xam::kUserDataInt32, 2, kSchemeAimRightStick},
               {console::xam::kUserDataInt64, 1, kSchemeAimRightStick}};
  for (const Case& c : cases) {
    ResetControlSettings(2);
    ReadControlsTask task(2);
    task.buffer.reset(new uint8_t[sizeof(ReadBuffer)]());
    auto* read = new (task.buffer.get()) ReadBuffer{};
    read->results = {1, &read->setting};
    read->setting.settingId = kMovementControlSettingId;
    read->setting.data.type = c.type;
    read->setting.data.value = c.value;
    // Step 2 judges the answer to the fall-back read. There is nothing further to ask for, so Step
    // answers false whatever the value was.
    task.step = 2;
    EXPECT_FALSE(task.Step());
    EXPECT_EQ(GetControlSettings(2)->schemeBits, c.scheme) << c.value;
  }
}

using ProfileTasksTest = OnlineTest;

// With no latency set a request completes inside its call, so one pump carries each task from
// start to end. The reset between the two tasks means the values checked afterwards can come only
// from the read.
TEST_F(ProfileTasksTest, ControlSettingsSurviveASaveAndARead) {
  RunOnGuestThread([] {
    *GetControlSettings(0) = {kSchemeMoveRightStick | kSchemeBombShoulders, 0.3f, 0.6f};
    AppendLiveTask(std::make_unique<WriteControlsTask>(0));
    PumpLiveTasks();
    ResetControlSettings(0);
    AppendLiveTask(std::make_unique<ReadControlsTask>(0));
    PumpLiveTasks();
    EXPECT_TRUE(IsLiveIdle());
  });
  EXPECT_EQ(GetControlSettings(0)->schemeBits, kSchemeMoveRightStick | kSchemeBombShoulders);
  EXPECT_EQ(GetControlSettings(0)->effectsVolume, 0.3f);
  EXPECT_EQ(GetControlSettings(0)->musicVolume, 0.6f);
  // The scheme word is 5, 0.3f is 0x3E99999A and 0.6f is 0x3F19999A, each stored with its highest
  // byte first.
  EXPECT_THAT(*store().TitleSetting(console::xam::kLocalUserXuid, kControlsSettingId),
              ElementsAre(0, 0, 0, 5, 0x3E, 0x99, 0x99, 0x9A, 0x3F, 0x19, 0x99, 0x9A))
      << "big-endian words";
  EXPECT_EQ(GetProfileWriteStatus().controlsSaveFailed, 0);
}

// Reading must not clamp or mask. If it did, a save without changes would rewrite the profile with
// other bytes, for example 1.0 in place of 1.5.
TEST_F(ProfileTasksTest, AReadThenASaveWithoutChangesWritesBackTheSameBytes) {
  RunOnGuestThread([] {
    // Scheme bits beyond the three options and volumes outside 0..1, as another build or
    // a hand-edited profile may have stored them.
    *GetControlSettings(0) = {0xA5000007, 1.5f, -0.25f};
    AppendLiveTask(std::make_unique<WriteControlsTask>(0));
    PumpLiveTasks();
  });
  // This is a copy of the bytes taken before the second save, so the comparison at the end is
  // between two separate writes.
  const std::vector<uint8_t> stored =
      *store().TitleSetting(console::xam::kLocalUserXuid, kControlsSettingId);
  RunOnGuestThread([] {
    // Without the reset the second save could write the values still in memory, and the test would
    // pass even if the read took nothing.
    ResetControlSettings(0);
    AppendLiveTask(std::make_unique<ReadControlsTask>(0));
    PumpLiveTasks();
    AppendLiveTask(std::make_unique<WriteControlsTask>(0));
    PumpLiveTasks();
    EXPECT_TRUE(IsLiveIdle());
  });
  EXPECT_THAT(stored, ElementsAre(0xA5, 0, 0, 7, 0x3F, 0xC0, 0, 0, 0xBE, 0x80, 0, 0));
  EXPECT_EQ(*store().TitleSetting(console::xam::kLocalUserXuid, kControlsSettingId), stored);
}

// The controls read comes back with source 0, so the task goes on to the movement control setting.
// That was never written either and reads as 0, which keeps the default scheme.
TEST_F(ProfileTasksTest, ANeverWrittenProfileKeepsTheDefaults) {
  RunOnGuestThread([] {
    ResetControlSettings(0);
    AppendLiveTask(std::make_unique<ReadControlsTask>(0));
    PumpFrames(2);
    EXPECT_TRUE(IsLiveIdle());
  });
  EXPECT_EQ(GetControlSettings(0)->schemeBits, kSchemeAimRightStick);
}

TEST_F(ProfileTasksTest, FailedWritesSetTheFlagsForTheWaitScreens) {
  // The guard lives until the end of the test, so both writes are accepted and then fail. A failed
  // task still leaves the list, which is why the pump is idle afterwards.
  ScopedFlag fail("kiln_online_fail", "achievements,settings_write");
  RunOnGuestThread([] {
    AppendLiveTask(std::make_unique<WriteAchievementsTask>(0, 0x5));
    AppendLiveTask(std::make_unique<WriteControlsTask>(0));
    PumpLiveTasks();
    EXPECT_TRUE(IsLiveIdle());
  });
  const ProfileWriteStatus& status = GetProfileWriteStatus();
  EXPECT_EQ(status.achievementWriteFailed, 1);
  EXPECT_EQ(status.achievementFailedUser, 0);
  EXPECT_EQ(status.controlsSaveFailed, 1);
  EXPECT_EQ(status.controlsSaveFailedUser, 0);
  // Bits 0x5 ask for ids 0 and 2. The failed request must leave neither of them in the store.
  EXPECT_TRUE(store().Achievements(console::xam::kLocalUserXuid).empty());
}

// 0x801 unlocks ids 0 and 11. 0x803 names both again and adds id 1, so the second write succeeds
// but announces only the new one: toasts 0, 11, 1 and three stored records.
TEST_F(ProfileTasksTest, AchievementsUnlockOnceAndReachTheManager) {
  std::vector<uint32_t> toasts;
  kernel().achievement_manager().RegisterNotificationCallback(
      [&](const kiln::system::AchievementEvent& event) { toasts.push_back(event.achievement.id); });
  for (uint32_t bits : {0x801u, 0x803u}) {
    RunOnGuestThread([&] {
      AppendLiveTask(std::make_unique<WriteAchievementsTask>(0, bits));
      PumpLiveTasks();
    });
    EXPECT_EQ(GetProfileWriteStatus().achievementWriteFailed, 0);
  }
  EXPECT_THAT(toasts, ElementsAre(0, 11, 1));
  EXPECT_EQ(store().Achievements(console::xam::kLocalUserXuid).size(), 3u);
}

}  // namespace
}  // namespace starvane
