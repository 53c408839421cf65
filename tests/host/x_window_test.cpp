// The real program in a real X window (Xvfb): keys pressed as a user presses them, quick
// taps leading through the menus into a game, the window's pixels read back, and the
// window closed the way a window manager closes it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <regex>

#include "kiln/base/filesystem.h"
#include "tests/host/program_runner.h"
#include "tests/host/window_manager_close.h"
#include "tests/host/x_server.h"
#include "tests/support/hang_guard.h"
#include "tests/support/shell_run.h"

namespace starvane {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::ProgramSandbox;

// Standard output of a shell command; none when it fails.
std::optional<std::string> Output(const std::string& command) {
  testing::ShellRun run = testing::RunShell(command);
  if (run.exit_code != 0) {
    return std::nullopt;
  }
  return std::move(run.output);
}

// A command line running `tool` on `display`, ended if it outlives the hang guard.
std::string OnDisplay(const std::string& display, const std::string& tool) {
  return "DISPLAY=" + display + " timeout " + std::to_string(testing::HangGuard().count()) + " " +
         tool + " ";
}

struct WindowPixels {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgb;
};

// The window's pixels from an xwd dump (a 24-bit TrueColor visual, 32 bits a pixel).
std::optional<WindowPixels> ReadWindow(const std::string& display, const std::string& window) {
  std::optional<std::string> dump =
      Output(OnDisplay(display, "xwd") + "-silent -id " + window + " 2>/dev/null");
  if (!dump || dump->size() < 100) {
    return std::nullopt;
  }
  auto field = [&](size_t index) {
    const auto* p = reinterpret_cast<const uint8_t*>(dump->data()) + index * 4;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
  };
  const uint32_t header_size = field(0);
  const uint32_t byte_order = field(7);
  const uint32_t bits_per_pixel = field(11);
  const uint32_t bytes_per_line = field(12);
  const uint32_t colors = field(19);
  WindowPixels pixels;
  pixels.width = field(20);
  pixels.height = field(21);
  const size_t start = header_size + size_t(colors) * 12;
  if (bits_per_pixel != 32 || start + size_t(bytes_per_line) * pixels.height > dump->size()) {
    return std::nullopt;
  }
  for (uint32_t y = 0; y < pixels.height; ++y) {
    for (uint32_t x = 0; x < pixels.width; ++x) {
      const auto* p = reinterpret_cast<const uint8_t*>(dump->data()) + start +
                      size_t(y) * bytes_per_line + size_t(x) * 4;
      // Least significant byte first: blue, green, red.
      if (byte_order == 0) {
        pixels.rgb.insert(pixels.rgb.end(), {p[2], p[1], p[0]});
      } else {
        pixels.rgb.insert(pixels.rgb.end(), {p[1], p[2], p[3]});
      }
    }
  }
  return pixels;
}

// Near-white pixels in the window's top-left corner, where the debug overlay sits.
int BrightPixelsTopLeft(const WindowPixels& pixels) {
  int bright = 0;
  for (uint32_t y = 0; y < std::min(pixels.height, 200u); ++y) {
    for (uint32_t x = 0; x < std::min(pixels.width, 400u); ++x) {
      const uint8_t* p = &pixels.rgb[(size_t(y) * pixels.width + x) * 3];
      bright += p[0] > 200 && p[1] > 200 && p[2] > 200;
    }
  }
  return bright;
}

// The last frame number of the title's per-frame lines on standard error (written as
// they come, unlike the log file's debug lines).
int64_t LastFrame(const std::string& err) {
  static const std::regex kLine(R"(Frame (\d+) state)");
  int64_t last = -1;
  for (std::sregex_iterator it(err.begin(), err.end(), kLine), end; it != end; ++it) {
    last = std::stoll((*it)[1]);
  }
  return last;
}

// The program started in a window on its own X server, for xdotool to act on. The test
// counts the title's frames: what it waits for comes within a number of frames however slow
// the machine is. The program, then its server, end with the test on every path out of it.
class XWindowTest : public testing::XServerTest {
 protected:
  XWindowTest() : XServerTest({"Xvfb", "xdotool", "xwd"}) { sandbox_.Unset("SDL_VIDEODRIVER"); }

  // Starts the program and finds its window. A search can fail at once, not waiting, while
  // the program's first windows come and go (an X error on a window gone as xdotool reads
  // it): a search that failed is made again.
  void Start() {
    sandbox_.Start(
        {"--game_data_root=" + (kiln::filesystem::GetExecutableFolder() / "gamedata").string(),
         "--gpu_plugin=gl", "--log_file=run.log", "--log_level=debug"},
        {{"DISPLAY", server_.name()},
         {"SDL_AUDIODRIVER", "dummy"},
         {"MESA_GL_VERSION_OVERRIDE", "3.3"}});
    constexpr int kSearches = 20;
    std::optional<std::string> found;
    for (int search = 0; search < kSearches && !found; ++search) {
      found = Output(xdotool_ + "search --sync --onlyvisible --name '^starvane$' 2>/dev/null");
    }
    ASSERT_TRUE(found) << "the window never appeared";
    window_ = found->substr(0, found->find('\n'));
    ASSERT_TRUE(sandbox_.WaitForOutput([](const std::string& err) {
      return err.find("[runtime] [info] Loaded ") != std::string::npos;
    })) << "the title never started";
  }

  int64_t FrameNow() const { return LastFrame(sandbox_.ReadFile("stderr.txt")); }

  // Waits for the title's `frame`.
  bool WaitForFrame(int64_t frame) const {
    return sandbox_.WaitForOutput([&](const std::string& err) { return LastFrame(err) >= frame; });
  }

  // Waits until `done` holds, for at most `frames` more of the title's frames.
  bool WithinFrames(int64_t frames, const std::function<bool()>& done) const {
    const int64_t last = FrameNow() + frames;
    sandbox_.WaitForOutput([&](const std::string& err) { return done() || LastFrame(err) > last; });
    return done();
  }

  // Closes the window as a window manager does; the program ends by itself.
  void Close() {
    ASSERT_TRUE(testing::SendDeleteWindow(server_.name(), window_));
    auto result = sandbox_.Wait();
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_THAT(sandbox_.ReadFile("run.log"), HasSubstr("Window closing, shutting down..."));
  }

  // The run, ended by what the test did to its display, ended through its own way out:
  // exit code 1, `line` logged and then the audio back end's totals, and neither Xlib's
  // exit nor a sanitizer said anything.
  void ExpectTheRunEndedWithOne(const std::string& line) {
    const auto result = sandbox_.Wait();
    EXPECT_EQ(result.exit_code, 1) << result.err;
    const std::string log = sandbox_.ReadFile("run.log");
    const size_t said = log.find("[ui] [error] " + line);
    ASSERT_NE(said, std::string::npos) << log;
    EXPECT_THAT(log.substr(said),
                ContainsRegex("This run had no sound device: its sound was mixed and not played"));
    for (const char* report :
         {"Sanitizer", "runtime error:", "X connection to", "X Error of failed request"}) {
      EXPECT_THAT(result.err, Not(HasSubstr(report)));
    }
  }

  ProgramSandbox sandbox_;
  const std::string xdotool_ = OnDisplay(server_.name(), "xdotool");
  std::string window_;
};

TEST_F(XWindowTest, TheDebugOverlayIsSeenAndTheWindowClosesAsAWindowManagerClosesIt) {
  Start();
  auto bright_now = [&] {
    std::optional<WindowPixels> pixels = ReadWindow(server_.name(), window_);
    EXPECT_TRUE(pixels) << "the window's pixels could not be read";
    return pixels ? BrightPixelsTopLeft(*pixels) : -1;
  };
  // The overlay is drawn at the next present after its key; a second's frames are plenty.
  constexpr int64_t kFramesToShow = 60;
  ASSERT_TRUE(WaitForFrame(60)) << "the title drew no second of frames";
  const int before = bright_now();
  ASSERT_TRUE(Output(xdotool_ + "windowfocus --sync " + window_ + " key F3"));
  EXPECT_TRUE(WithinFrames(kFramesToShow, [&] { return bright_now() > before + 200; }))
      << "the debug overlay's text is not seen";
  ASSERT_TRUE(Output(xdotool_ + "key F3"));
  EXPECT_TRUE(WithinFrames(kFramesToShow, [&] { return bright_now() <= before + 20; }))
      << "the debug overlay is still seen after F3 again";
  Close();
}

// Each key goes down and up again at once, quicker than a frame: every tap still counts.
TEST_F(XWindowTest, KeyTapsMoveThroughTheMenusIntoAGame) {
  Start();
  ASSERT_TRUE(Output(xdotool_ + "windowfocus --sync " + window_));
  auto tap_at = [&](int64_t frame, const char* key) {
    ASSERT_TRUE(WaitForFrame(frame)) << "frame " << frame;
    ASSERT_TRUE(Output(xdotool_ + "key --delay 0 " + key));
  };
  // The scripted front-end runs' taps: past the title screen, Play, the first mode.
  tap_at(5, "Return");
  tap_at(FrameNow() + 125, "space");
  tap_at(FrameNow() + 20, "space");
  // A lost tap leaves the title on a menu: the game must start within these frames.
  constexpr int64_t kFramesToStart = 120;
  EXPECT_TRUE(WithinFrames(
      kFramesToStart,
      [&] {
        return sandbox_.ReadFile("stderr.txt").find("Game state Starting -> Playing") !=
               std::string::npos;
      }))
      << "no game started within " << kFramesToStart << " frames of the last tap";
  Close();
}

// Whichever of the program's threads finds the connection gone first ends the run.
TEST_F(XWindowTest, ARunWhoseXServerIsKilledEndsWithOne) {
  Start();
  ASSERT_TRUE(WaitForFrame(60)) << "the title drew no second of frames";
  const std::string display = server_.name();
  server_.Kill();
  ExpectTheRunEndedWithOne("The X display " + display + " was lost; ending the run");
}

// Another client destroys the window (xdotool windowclose): the program's next requests on
// it fail with BadWindow.
TEST_F(XWindowTest, ARunWhoseWindowAnotherClientDestroysEndsWithOne) {
  Start();
  ASSERT_TRUE(WaitForFrame(60)) << "the title drew no second of frames";
  ASSERT_TRUE(Output(xdotool_ + "windowclose " + window_));
  ExpectTheRunEndedWithOne("The game's window on the X display " + server_.name() +
                           " is gone; ending the run");
}

}  // namespace
}  // namespace starvane
