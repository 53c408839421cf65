// System services: users and sign-in, language, media player, video mode, notifications.
#include <gtest/gtest.h>

#include "console/kernel/win32_errors.h"
#include "console/xam/notify.h"
#include "console/xam/user.h"
#include "console/xam/video.h"
#include "kiln/cvar/cvar.h"
#include "kiln/system/notifications.h"
#include "tests/console/guest_fixture.h"

namespace console::xam {
namespace {

using testing::GuestTest;
using XamTest = GuestTest;

// Exercises the console's user, language, media and online start-up calls, then the video mode
// query, then notification listeners. The first test makes its calls from a guest thread, while
// the other two call the host functions directly. The flags changed here belong to the whole
// process, so each test that sets one puts a fixed value back before it ends, and later tests
// depend on that.
TEST_F(XamTest, OneLocalUserOnSlotZeroWithoutOnlineProfiles) {
  ASSERT_TRUE(
      kiln::cvar::SetFlagText("online_profiles", "false", kiln::cvar::ValueSource::kRuntime));
  RunOnGuestThread([] {
    uint64_t xuid = 0;
    EXPECT_EQ(XUserGetXUID(0, &xuid), kErrorSuccess);
    EXPECT_EQ(xuid, kLocalUserXuid);
    EXPECT_NE(xuid, 0u);
    // Slot 1 is a legal slot with nobody in it, while slot 4 is out of range, so the two calls
    // fail with different codes.
    EXPECT_EQ(XUserGetXUID(1, &xuid), kErrorNoSuchUser);
    EXPECT_EQ(XUserGetXUID(4, &xuid), kErrorInvalidParameter);
    EXPECT_EQ(XUserGetSigninState(0), 1u);
    EXPECT_EQ(XUserGetSigninState(0xFF), 1u) << "any user";
    EXPECT_EQ(XUserGetSigninState(3), 0u);
    EXPECT_EQ(XGetLanguage(), 1u);
    uint32_t control = 0;
    EXPECT_EQ(XMPTitleHasPlaybackControl(&control), kErrorSuccess);
    EXPECT_EQ(control, 1u);
    EXPECT_EQ(StartupSystemCall(0), 0x800072AFu);
    EXPECT_EQ(InitOnlineRequestTable(0, 0), 0x800072AFu);
  });
  ASSERT_TRUE(
      kiln::cvar::SetFlagText("online_profiles", "true", kiln::cvar::ValueSource::kRuntime));
}

TEST(Video, HighDefinitionWideAt60HzUnlessTheFlagSaysOtherwise) {
  // Each row pairs a flag text with the mode it must produce. Only the 480p row is neither wide
  // nor high definition.
  struct Case {
    const char* flag;
    VideoMode mode;
  } cases[] = {
      {"720p60", {1280, 720, false, true, true, 60.0f}},
      {"720p50", {1280, 720, false, true, true, 50.0f}},
      {"480p60", {640, 480, false, false, false, 60.0f}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(
        kiln::cvar::SetFlagText("kiln_video_mode", c.flag, kiln::cvar::ValueSource::kRuntime));
    VideoMode mode;
    XGetVideoMode(&mode);
    EXPECT_EQ(mode.displayWidth, c.mode.displayWidth) << c.flag;
    EXPECT_EQ(mode.displayHeight, c.mode.displayHeight) << c.flag;
    EXPECT_EQ(mode.isWidescreen, c.mode.isWidescreen) << c.flag;
    EXPECT_EQ(mode.isHighDefinition, c.mode.isHighDefinition) << c.flag;
    // Exact comparison works because 50 and 60 are representable as floats without rounding.
    EXPECT_EQ(mode.refreshRate, c.mode.refreshRate) << c.flag;
  }
  std::string error;
  EXPECT_FALSE(kiln::cvar::SetFlagText("kiln_video_mode", "1080p",
                                       kiln::cvar::ValueSource::kRuntime, &error));
  // The last row left 480p60 in force, so the flag is set back for whatever runs next in this
  // process.
  kiln::cvar::SetFlagText("kiln_video_mode", "720p60", kiln::cvar::ValueSource::kRuntime);
}

TEST(Notify, ListenersTakeTheirAreasInOrder) {
  using namespace kiln::system;
  uint32_t system = XNotifyCreateListener(kNotificationAreaSystem);
  uint32_t both = XNotifyCreateListener(kNotificationAreaSystem | kNotificationAreaLive);
  uint32_t live = XNotifyCreateListener(kNotificationAreaLive);
  // The listeners exist before anything is posted. By area, the first is due three of these posts,
  // the second all four and the third one.
  Notifications().Post(kNotificationAreaSystem, kNotificationSystemUi, 1);
  Notifications().Post(kNotificationAreaLive, 0x55, 7);
  Notifications().Post(kNotificationAreaSystem, kNotificationSystemUi, 0);
  Notifications().Post(kNotificationAreaSystem, kNotificationSigninChanged, 0);

  uint32_t id = 0;
  uint32_t parameter = 0;
  struct Expected {
    uint32_t id;
    uint32_t parameter;
  };
  // Passing 0 as the wanted id takes the oldest entry whatever its id. The loop empties the queue,
  // so a listener can be drained once per batch of posts.
  auto drain = [&](uint32_t listener) {
    std::vector<std::pair<uint32_t, uint32_t>> got;
    while (XNotifyGetNext(listener, 0, &id, &parameter)) {
      got.emplace_back(id, parameter);
    }
    return got;
  };
  EXPECT_TRUE(XNotifyGetNext(both, kNotificationSigninChanged, &id, &parameter))
      << "a wanted id is taken out of turn";
  EXPECT_EQ(id, kNotificationSigninChanged);
  using Got = std::vector<std::pair<uint32_t, uint32_t>>;
  EXPECT_EQ(drain(system), (Got{{9, 1}, {9, 0}, {10, 0}}));
  // The sign-in entry was already taken from this listener above, so three of its four remain,
  // still in posting order. The other listener kept its own copy, the {10, 0} in the line before.
  EXPECT_EQ(drain(both), (Got{{9, 1}, {0x55, 7}, {9, 0}}));
  EXPECT_EQ(drain(live), (Got{{0x55, 7}}));
  EXPECT_FALSE(XNotifyGetNext(0x7777, 0, &id, &parameter));
}

}  // namespace
}  // namespace console::xam
