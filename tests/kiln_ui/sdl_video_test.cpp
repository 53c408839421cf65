// Starting SDL's video: a driver that cannot start says why in SDL's words, with the display.
#include <optional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kiln/ui/sdl_video.h"
#include "tests/support/scoped_env.h"

namespace kiln::ui {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using starvane::testing::ScopedEnv;

TEST(SdlVideo, TheX11DriverWithoutADisplaySaysWhyAndNamesTheDisplay) {
  struct Case {
    const char* display;
    const char* said;
  } cases[] = {
      {":199", "DISPLAY is :199"},
      {nullptr, "DISPLAY is not set"},
  };
  ScopedEnv driver("SDL_VIDEODRIVER", "x11");
  for (const Case& c : cases) {
    ScopedEnv display("DISPLAY", c.display);
    const std::optional<std::string> failure = InitSdlVideo();
    ASSERT_TRUE(failure) << c.said;
    EXPECT_THAT(*failure, HasSubstr("x11 not available")) << c.said;
    EXPECT_THAT(*failure, HasSubstr(c.said));
    EXPECT_THAT(*failure, Not(HasSubstr("has not been initialized"))) << c.said;
  }
}

}  // namespace
}  // namespace kiln::ui
