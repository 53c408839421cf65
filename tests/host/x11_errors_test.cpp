// The program's answers to Xlib's errors and to a display lost under the GL driver's
// start-up, on an X server of the test's own.
#include <signal.h>
#include <stdlib.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "host/log_capture_sink.h"
#include "kiln/logging/logging.h"
#include "kiln/run_end/run_end_tasks.h"
#include "kiln/ui/sdl_video.h"
#include "kiln/ui/x11_errors.h"
#include "kiln/ui/x11_start_guard.h"
#include "tests/host/x_server.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xlib.h>

namespace starvane {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::SizeIs;

class X11ErrorsTest : public testing::XServerTest {
 protected:
  X11ErrorsTest() : XServerTest({"Xvfb"}) {}

  void SetUp() override {
    XServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    display_ = XOpenDisplay(server_.name().c_str());
    ASSERT_NE(display_, nullptr);
    kiln::AddSink(sink_);
    kiln::ui::InstallX11ErrorHandlers();
  }

  void TearDown() override {
    if (display_ != nullptr) {
      XCloseDisplay(display_);
      XSetErrorHandler(nullptr);
      XSetIOErrorHandler(nullptr);
    }
    kiln::RemoveSink(sink_);
  }

  // The messages logged so far that match `pattern`.
  std::vector<std::string> Logged(const std::string& pattern) const {
    const std::regex wanted(pattern);
    std::vector<std::string> found;
    for (const auto& entry : sink_->Snapshot()) {
      if (std::regex_search(entry.message, wanted)) {
        found.push_back(entry.message);
      }
    }
    return found;
  }

  // The count a summary line tells, summed over the lines.
  static int Counted(const std::vector<std::string>& summaries) {
    int count = 0;
    for (const std::string& line : summaries) {
      static const std::regex kCount(R"((\d+) more times)");
      std::smatch match;
      if (std::regex_search(line, match, kCount)) {
        count += std::stoi(match[1]);
      }
    }
    return count;
  }

  Display* display_ = nullptr;
  const std::shared_ptr<kiln::LogCaptureSink> sink_ = std::make_shared<kiln::LogCaptureSink>();
};

// A request that fails at every frame: its first errors are logged one by one, the rest are
// counted, and the run's end sums up what no summary told yet. Another request's errors
// are its own.
TEST_F(X11ErrorsTest, ARequestThatFailsAgainAndAgainIsLoggedTenTimesThenCounted) {
  constexpr int kFailures = 40;
  const Window no_such_window = 0x3fffff;
  for (int i = 0; i < kFailures; ++i) {
    XMapWindow(display_, no_such_window);
    XSync(display_, False);
  }
  XUnmapWindow(display_, no_such_window);
  XSync(display_, False);
  kiln::CallRunEndTasks();

  const std::string map_error = R"(X protocol error 3: BadWindow \(invalid Window parameter\), )"
                                R"(request 8 \(X_MapWindow\))";
  const std::vector<std::string> one_by_one = Logged(map_error + ", resource 0x3fffff$");
  const std::vector<std::string> summaries = Logged(map_error + ": \\d+ more times");
  // A machine stalled for five seconds between two failures frees one more report.
  EXPECT_GE(one_by_one.size(), 10u);
  EXPECT_LT(one_by_one.size(), size_t(kFailures));
  EXPECT_EQ(one_by_one.size() + Counted(summaries), size_t(kFailures))
      << ::testing::PrintToString(summaries);
  EXPECT_THAT(Logged(R"(request 10 \(X_UnmapWindow\), resource 0x3fffff$)"), SizeIs(1));
}

// The GL driver's start-up reads the server's replies without checking them, and crashes
// where the server ended under it. Each case runs in a child of the test (forked, so the
// server stays the test's), with SDL's video on the x11 driver, and once more nested in a
// watched call, which watches it as its own: a crash there is no loop.
class X11StartGuardDeathTest : public testing::XServerTest,
                               public ::testing::WithParamInterface<bool> {
 protected:
  X11StartGuardDeathTest() : XServerTest({"Xvfb"}) { GTEST_FLAG_SET(death_test_style, "fast"); }

  void StartVideoOnTheServer() const {
    kiln::InitLoggingEarly();
    setenv("DISPLAY", server_.name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (kiln::ui::InitSdlVideo()) {
      std::fputs("no video on the x11 driver\n", stderr);
      std::_Exit(2);
    }
  }
  // Ends the server and waits until it takes no connection.
  void EndTheServer() const {
    kill(server_.pid(), SIGKILL);
    while (Display* still = XOpenDisplay(server_.name().c_str())) {
      XCloseDisplay(still);
    }
  }
  static void CallWatched(const std::function<void()>& call) {
    if (GetParam()) {
      kiln::ui::CallWatchingTheDisplay([&] { kiln::ui::CallWatchingTheDisplay(call); });
    } else {
      kiln::ui::CallWatchingTheDisplay(call);
    }
  }
};

INSTANTIATE_TEST_SUITE_P(AloneAndNested, X11StartGuardDeathTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Nested" : "Alone"; });

TEST_P(X11StartGuardDeathTest, ACrashAsTheDisplayGoesEndsTheRunAsALostDisplay) {
  EXPECT_EXIT(
      {
        StartVideoOnTheServer();
        CallWatched([&] {
          EndTheServer();
          raise(SIGSEGV);
        });
      },
      ::testing::ExitedWithCode(1),
      HasSubstr("The X display " + server_.name() + " was lost; ending the run"));
}

TEST_P(X11StartGuardDeathTest, ACrashWhileTheDisplayIsThereStaysACrash) {
  EXPECT_EXIT(
      {
        StartVideoOnTheServer();
        CallWatched([] { raise(SIGSEGV); });
        std::_Exit(0);
      },
      [](int status) { return !(WIFEXITED(status) && WEXITSTATUS(status) == 0); },
      Not(HasSubstr("was lost")));
}

#ifdef __SANITIZE_ADDRESS__
// Deeper and deeper until the stack runs out; the frame's bytes keep it from becoming a loop.
int Overflow(int depth) {
  volatile char frame[256] = {};
  frame[depth % sizeof(frame)] = static_cast<char>(depth);
  return depth < 0 ? 0 : Overflow(depth + 1) + frame[0];
}

// The watch's handler runs on the thread's alternate stack, so a stack overflow inside the
// watched call reaches the sanitizer's handler, which reports it.
TEST_P(X11StartGuardDeathTest, AStackOverflowGetsTheSanitizersReport) {
  EXPECT_EXIT(
      {
        StartVideoOnTheServer();
        CallWatched([] { Overflow(0); });
        std::_Exit(0);
      },
      [](int status) { return !(WIFEXITED(status) && WEXITSTATUS(status) == 0); },
      HasSubstr("AddressSanitizer: stack-overflow"));
}
#endif

}  // namespace
}  // namespace starvane
