// Starting SDL's video: a driver that cannot start says why in SDL's words, with the display.
#include <cstdlib>
#include <optional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kiln/ui/sdl_video.h"

namespace kiln::ui {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// An environment variable set (or unset, for null) while it lives, then put back.
class EnvironmentValue {
 public:
  EnvironmentValue(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      old_ = old;
    }
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvironmentValue() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  EnvironmentValue(const EnvironmentValue&) = delete;
  EnvironmentValue& operator=(const EnvironmentValue&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SdlVideo, TheX11DriverWithoutADisplaySaysWhyAndNamesTheDisplay) {
  struct Case {
    const char* display;
    const char* said;
  } cases[] = {
      {":199", "DISPLAY is :199"},
      {nullptr, "DISPLAY is not set"},
  };
  EnvironmentValue driver("SDL_VIDEODRIVER", "x11");
  for (const Case& c : cases) {
    EnvironmentValue display("DISPLAY", c.display);
    const std::optional<std::string> failure = InitSdlVideo();
    ASSERT_TRUE(failure) << c.said;
    EXPECT_THAT(*failure, HasSubstr("x11 not available")) << c.said;
    EXPECT_THAT(*failure, HasSubstr(c.said));
    EXPECT_THAT(*failure, Not(HasSubstr("has not been initialized"))) << c.said;
  }
}

}  // namespace
}  // namespace kiln::ui
