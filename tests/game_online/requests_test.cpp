// The platform's side of the online requests: how a request is accepted, completes or
// fails, what is refused at once, and who is signed in.
#include <gtest/gtest.h>

#include "console/kernel/win32_errors.h"
#include "console/xam/achievements.h"
#include "console/xam/held_buttons.h"
#include "console/xam/notify.h"
#include "console/xam/overlapped.h"
#include "console/xam/profile_settings.h"
#include "console/xam/sessions.h"
#include "console/xam/user.h"
#include "kiln/chrono/frame_clock.h"
#include "kiln/system/notifications.h"
#include "tests/game_online/online_fixture.h"

namespace console::xam {
namespace {

using starvane::testing::OnlineTest;
using starvane::testing::ScopedFlag;

using RequestsTest = OnlineTest;

// An accepted request returns kErrorIoPending even when it has already finished. The outcome is
// found in the overlapped structure, so a caller must not take the return value as a sign that
// work is still going on.
TEST_F(RequestsTest, AcceptedRequestsCompleteOrFail) {
  XOverlapped zeroed;
  EXPECT_EQ(XGetOverlappedExtendedError(&zeroed), 0u);
  const AchievementEntry entry{0, 4};
  RunOnGuestThread([&] {
    XOverlapped done;
    EXPECT_EQ(XUserWriteAchievements(1, &entry, &done), kErrorIoPending);
    EXPECT_EQ(done.status, 0u) << "completed inside the call";
    EXPECT_EQ(XGetOverlappedExtendedError(&done), 0u);
    // Writing an achievement that is already unlocked is a success, not an error, and adds no
    // second record.
    EXPECT_EQ(XUserWriteAchievements(1, &entry, &done), kErrorIoPending) << "again";
    EXPECT_EQ(done.status, 0u);
  });
  {
    // The inner block ends the forced failure before the latency part below, which expects its
    // request to succeed.
    ScopedFlag fail("kiln_online_fail", "achievements");
    RunOnGuestThread([&] {
      XOverlapped failed;
      EXPECT_EQ(XUserWriteAchievements(1, &entry, &failed), kErrorIoPending);
      EXPECT_EQ(failed.status, kErrorFunctionFailed);
      EXPECT_EQ(XGetOverlappedExtendedError(&failed), kExtendedErrorFailed);
    });
  }
  // A latency of 2 completes the request on the second presented frame: the status is pending
  // after the call, still pending after one frame, and 0 after two.
  ScopedFlag latency("kiln_online_latency_frames", "2");
  RunOnGuestThread([&] {
    XOverlapped later;
    const AchievementEntry other{0, 5};
    EXPECT_EQ(XUserWriteAchievements(1, &other, &later), kErrorIoPending);
    EXPECT_EQ(later.status, kErrorIoPending);
    EXPECT_EQ(XGetOverlappedExtendedError(&later), kErrorIoIncomplete);
    // No frames are presented in this test, so the frame clock is moved on by hand.
    kiln::chrono::NotifyFramePresented();
    EXPECT_EQ(later.status, kErrorIoPending);
    kiln::chrono::NotifyFramePresented();
    EXPECT_EQ(later.status, 0u);
  });
  // Id 4 was written twice and id 5 once, which makes two records.
  EXPECT_EQ(store().Achievements(kLocalUserXuid).size(), 2u);
}

// A refused request returns the reason itself instead of kErrorIoPending, so a caller has to check
// the return value before it starts to wait on the overlapped structure.
TEST_F(RequestsTest, BadRequestsAreRefusedAtOnce) {
  RunOnGuestThread([] {
    XOverlapped overlapped;
    // The fixture registers ids 0 to 11, so 12 is the first unknown one. The second entry has a
    // known id, but slot 1 has no profile.
    const AchievementEntry unknown_id{0, 12};
    const AchievementEntry no_profile{1, 0};
    EXPECT_EQ(XUserWriteAchievements(1, &unknown_id, &overlapped), kErrorInvalidParameter);
    EXPECT_EQ(XUserWriteAchievements(1, &no_profile, &overlapped), kErrorNoSuchUser);

    const uint32_t ids[] = {kTitleSetting1};
    const uint32_t unknown_setting[] = {0x12345678};
    uint32_t size = 1500;
    uint8_t buffer[1500];
    EXPECT_EQ(XUserReadProfileSettings(0, 1, 1, ids, &size, buffer, &overlapped), kErrorNoSuchUser);
    EXPECT_EQ(XUserReadProfileSettings(0, 0, 1, unknown_setting, &size, buffer, &overlapped),
              kErrorInvalidParameter);
    // The size works both ways: it goes in as the room available and comes back as the room needed
    // when that was too small. Here 8 becomes the size for one setting, with which a caller can
    // allocate and ask again.
    uint32_t small = 8;
    EXPECT_EQ(XUserReadProfileSettings(0, 0, 1, ids, &small, buffer, &overlapped),
              kErrorInsufficientBuffer);
    EXPECT_EQ(small, ProfileReadBufferSize(1));
    EXPECT_LE(small, 1500u);

    const uint8_t data[12] = {};
    // Neither write is accepted: this one names a gamer setting, and the next one is a title
    // setting with no bytes in it.
    ProfileSetting gamer{.source = 2,
                         .userIndex = 0,
                         .settingId = kGamerSettingMovementControl,
                         .data = {.type = kUserDataInt32, .value = 1, .binary = {}}};
    ProfileSetting empty{.source = 2,
                         .userIndex = 0,
                         .settingId = kTitleSetting1,
                         .data = {.type = kUserDataBinary, .value = 0, .binary = {0, data}}};
    EXPECT_EQ(XUserWriteProfileSettings(0, 1, &gamer, &overlapped), kErrorInvalidParameter);
    EXPECT_EQ(XUserWriteProfileSettings(0, 1, &empty, &overlapped), kErrorInvalidParameter);

    uint64_t nonce = 0;
    std::array<uint8_t, kSessionInfoSize> info{};
    kernel::Handle handle = 0;
    EXPECT_EQ(XSessionCreate(0x1, 0, 0, 1, &nonce, &info, &overlapped, &handle),
              kErrorInvalidParameter);
    // Slot 2 has no profile here, so no session can be created for it. The start below is refused
    // because no session has that handle.
    EXPECT_EQ(XSessionCreate(0, 2, 0, 1, &nonce, &info, &overlapped, &handle), kErrorNoSuchUser);
    EXPECT_EQ(XSessionStart(0x1234, 0, &overlapped), kErrorInvalidHandle);
  });
}

// A setting that was never written is not an error. The read succeeds and marks the entry with
// source 0, so a caller must look at the source before it uses the value.
TEST_F(RequestsTest, ANeverWrittenSettingReadsAsItsDefault) {
  RunOnGuestThread([] {
    XOverlapped overlapped;
    const uint32_t ids[] = {kTitleSetting1, kGamerSettingMovementControl};
    uint32_t size = ProfileReadBufferSize(2);
    std::vector<uint8_t> buffer(size);
    ASSERT_EQ(XUserReadProfileSettings(0, 0, 2, ids, &size, buffer.data(), &overlapped),
              kErrorIoPending);
    EXPECT_EQ(size, ProfileReadBufferSize(2)) << "the size is left as it was";
    // The results are laid out at the start of the caller's buffer, so they are valid only as long
    // as the vector is.
    const auto* results = reinterpret_cast<const SettingsReadResults*>(buffer.data());
    ASSERT_EQ(results->settingCount, 2u);
    EXPECT_EQ(results->settings[0].settingId, kTitleSetting1);
    EXPECT_EQ(results->settings[0].source, 0u);
    // The default depends on the kind of setting: a title setting comes back as binary data of
    // size 0, the movement control as a 32-bit 0.
    EXPECT_EQ(results->settings[0].data.binary.size, 0u);
    EXPECT_EQ(results->settings[1].data.type, kUserDataInt32);
    EXPECT_EQ(results->settings[1].source, 0u);
    EXPECT_EQ(results->settings[1].data.value, 0);
  });
}

// Slot 2 is bound to a second profile and slot 1 to none. Slots run from 0 to 3, so an empty slot
// 1 gives kErrorNoSuchUser while slot 4 is an invalid parameter.
TEST_F(RequestsTest, SlotsSignInFromTheStore) {
  const std::optional<uint64_t> second = store().CreateProfile("SECOND");
  ASSERT_TRUE(second);
  ASSERT_TRUE(store().BindSlot(2, *second));
  RunOnGuestThread([&] {
    uint64_t xuid = 0;
    EXPECT_EQ(XUserGetXUID(2, &xuid), kErrorSuccess);
    EXPECT_EQ(xuid, *second);
    EXPECT_EQ(XUserGetXUID(1, &xuid), kErrorNoSuchUser);
    EXPECT_EQ(XUserGetXUID(4, &xuid), kErrorInvalidParameter);
    EXPECT_EQ(XUserGetSigninState(0), 2u);
    EXPECT_EQ(XUserGetSigninState(1), 0u);
    EXPECT_EQ(XUserGetSigninState(2), 2u);

    // The listener is created before the flag changes, so that it is there to receive the
    // notification the change sends.
    const uint32_t listener = XNotifyCreateListener(1);
    {
      ScopedFlag off("online_profiles", "false");
      // With online profiles off, slot 0 stays signed in but drops from state 2 to 1. Slot 2 is
      // signed out altogether, and its XUID can no longer be read.
      EXPECT_EQ(XUserGetSigninState(0), 1u);
      EXPECT_EQ(XUserGetSigninState(2), 0u);
      EXPECT_EQ(XUserGetXUID(2, &xuid), kErrorNoSuchUser);
    }
    uint32_t id = 0;
    uint32_t parameter = 0;
    EXPECT_TRUE(XNotifyGetNext(listener, 0, &id, &parameter));
    EXPECT_EQ(id, kiln::system::kNotificationSigninChanged) << "the change is a sign-in change";
  });
}

}  // namespace
}  // namespace console::xam

namespace console::xam {
namespace {

// A button held while a system screen is open stays hidden from the game until it has been
// released. Otherwise the press that closed the screen would also act in the game.
TEST(HeldButtons, ASystemScreenSwallowsHeldButtonsUntilReleased) {
  constexpr uint16_t kA = 0x1000;
  constexpr uint16_t kB = 0x2000;
  HeldButtons held;
  struct Step {
    uint16_t buttons;
    bool open;
    uint16_t seen;
  } steps[] = {
      {kA, false, kA},     {kA, true, 0},
      {kA | kB, true, 0},                   // the screen has them
      {kA | kB, false, 0}, {kB, false, 0},  // still held from the screen
      {0, false, 0},       {kA | kB, false, kA | kB},
  };
  // The steps build on each other through one filter. A passes at first and is hidden once the
  // screen opens; B, pressed on the screen, stays hidden after it closes and A is let go. After a
  // step with nothing held, a new press of both gets through.
  for (const Step& step : steps) {
    EXPECT_EQ(held.Filter(1, step.buttons, step.open), step.seen)
        << std::hex << step.buttons << " open " << step.open;
  }
  EXPECT_EQ(held.Filter(2, kA, false), kA) << "each pad on its own";
}

}  // namespace
}  // namespace console::xam
