// Start-up of the display: texture loading order, and the failures that end the title
// with a message naming what went wrong.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "console/gfx/objects.h"
#include "game/display/display_device.h"
#include "game/display/display_mode.h"
#include "game/core/startup_failure.h"
#include "kiln/base/message_box.h"
#include "tests/game_display/display_fixture.h"

namespace starvane::testing {
namespace {

using ::testing::HasSubstr;

// Does not build on DisplayFixture, because these tests start the display themselves and several
// need that to fail.
class StartupTest : public ::testing::Test {
 protected:
  // Diverts the message box and the end of the title into lists, so a failed start-up returns to
  // the test and can be checked. Both must be in place before Make is called.
  void SetUp() override {
    kiln::gpu::SetActiveGraphicsSystem(&system_);
    kiln::SetMessageBoxHook([this](kiln::SimpleMessageBoxType, std::string_view text) {
      messages_.emplace_back(text);
    });
    SetEndTitleFunction([this](uint32_t code) { exitCodes_.push_back(code); });
  }
  // The hooks hold a pointer to this fixture and the system is one of its members, so all three
  // are taken out before it is destroyed.
  void TearDown() override {
    SetEndTitleFunction(nullptr);
    kiln::SetMessageBoxHook(nullptr);
    kiln::gpu::SetActiveGraphicsSystem(nullptr);
  }

  // Writes the first `textures` files and then starts the display, so a smaller number makes
  // loading fail at the first file that is not there.
  bool Make(const RenderResourceData& data = TestResourceData(), int textures = kTextureCount) {
    WriteTestTextures(folder_.path(), textures);
    return MakeDisplay(data, VideoModeInfo{}, folder_.path());
  }

  RecordingGraphicsSystem system_;
  kiln::testing::TemporaryFolder folder_;
  std::vector<std::string> messages_;
  std::vector<uint32_t> exitCodes_;
};

TEST_F(StartupTest, LoadsTheFourteenTexturesInTableOrder) {
  ASSERT_TRUE(Make());
  EXPECT_TRUE(messages_.empty());
  std::vector<console::gfx::Texture*> loaded = {LineTexture(), TitleTexture()};
  for (int i = 0; i < kAchievementTextureCount; ++i) {
    loaded.push_back(AchievementTexture(i));
  }
  // Ids are expected to grow with each resource made, so a larger id means a later load. The list
  // holds line, title and then the achievements, which is the order of the table.
  for (size_t i = 1; i < loaded.size(); ++i) {
    ASSERT_NE(loaded[i], nullptr);
    EXPECT_GT(loaded[i]->backend_id(), loaded[i - 1]->backend_id()) << i;
  }
  // One below and one above the valid range both give null rather than a neighbouring texture.
  EXPECT_EQ(AchievementTexture(-1), nullptr);
  EXPECT_EQ(AchievementTexture(kAchievementTextureCount), nullptr);
  // The device gets the high-definition back buffer with two samples.
  EXPECT_EQ(system_.parameters.back_buffer_width, 1280u);
  EXPECT_EQ(system_.parameters.back_buffer_height, 720u);
  EXPECT_EQ(system_.parameters.back_buffer_samples, 2u);
}

TEST_F(StartupTest, AnUnreadableTextureEndsTheTitleNamingTheFile) {
  // With 12 files, t0 to t11 exist and t12 is the first to fail. Line and title take places 0 and
  // 1, so achievement 9 is place 11 and loads, while achievement 10 is place 12 and stays null.
  ASSERT_FALSE(Make(TestResourceData(), 12));
  // The twelve before it stay loaded.
  EXPECT_NE(LineTexture(), nullptr);
  EXPECT_NE(AchievementTexture(9), nullptr);
  EXPECT_EQ(AchievementTexture(10), nullptr);
  // Exactly one message: loading stops at the first failure and does not go on to report t13.
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_THAT(messages_[0], HasSubstr("t12.png"));
  EXPECT_THAT(exitCodes_, ::testing::ElementsAre(kStartupFailureExitCode));
}

TEST_F(StartupTest, AFailingShaderOrDeviceEndsTheTitle) {
  struct Case {
    const char* name;
    const char* failingShader;
    bool refuseDevice;
    const char* named;
  } const cases[] = {
      {"pixel shader", "pixel", false, "pixel shader"},
      {"a vertex shader", "particle-composite", false, "particle-composite vertex shader"},
      {"device", "", true, "graphics device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one fixture, so the lists are emptied to count only this case's message and
    // exit code.
    messages_.clear();
    exitCodes_.clear();
    system_.failingShaders = {c.failingShader};
    system_.refuseDevice = c.refuseDevice;
    // All texture files are written here too, so only the shader or the device can be the cause.
    EXPECT_FALSE(Make());
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_THAT(messages_[0], HasSubstr(c.named));
    EXPECT_THAT(exitCodes_, ::testing::ElementsAre(kStartupFailureExitCode));
    // Textures come after the device and the shaders, so none may exist yet.
    EXPECT_EQ(LineTexture(), nullptr) << "nothing after the failure is made";
  }
}

TEST_F(StartupTest, GlowTargetsAreAQuarterAndAHalfOfTheBackBuffer) {
  RenderResourceData data = TestResourceData();
  // An odd width shows that sizes are cut, not rounded: 1279 / 4 = 319.75 becomes 319 and 1279 / 2
  // = 639.5 becomes 639. The quarter-size target is made first.
  data.mode.widthHD = 1279.0f;
  ASSERT_TRUE(Make(data));
  EXPECT_THAT(system_.device->renderTargetSizes,
              ::testing::ElementsAre(std::pair{319u, 180u}, std::pair{639u, 360u}));
}

}  // namespace
}  // namespace starvane::testing
