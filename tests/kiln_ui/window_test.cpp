// The window: its notifications and input reach the listeners on the UI thread, closing
// works as a user's close, and the frame-limit hook closes it.
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kiln/chrono/frame_clock.h"
#include "kiln/cvar/cvar.h"
#include "kiln/ui/sdl_windowed_app_context.h"
#include "kiln/ui/window.h"
#include "tests/kiln_ui/gl_harness.h"

namespace kiln::ui {
namespace {

// Writes each notification as a line "name: what". Several recorders can share one log, which then
// shows the order in which they were called.
class Recorder final : public WindowListener, public WindowInputListener {
 public:
  explicit Recorder(std::string name, bool handles_keys = false)
      : name_(std::move(name)), handles_keys_(handles_keys) {}

  void OnOpened(UIEvent&) override { Note("opened"); }
  void OnClosing(UIEvent&) override {
    Note("closing");
    // Optional hook, run after the note is written; tests use it to quit the message loop when the
    // window closes.
    if (on_closing) {
      on_closing();
    }
  }
  // The flag prints as 0 or 1, so "resize 0" is a resize of a window that is not fullscreen.
  void OnResize(SizeEvent& e) override { Note("resize " + std::to_string(e.fullscreen)); }
  void OnMinimized(UIEvent&) override { Note("minimized"); }
  void OnRestored(UIEvent&) override { Note("restored"); }
  void OnGotFocus(UIEvent&) override { Note("focus"); }
  void OnLostFocus(UIEvent&) override { Note("blur"); }
  void OnKeyDown(KeyEvent& e) override {
    Note("key down " + std::to_string(e.scancode));
    // Set on every key press: true stops the event from going on to lower listeners, false lets it
    // pass.
    e.handled = handles_keys_;
  }
  void OnKeyUp(KeyEvent& e) override { Note("key up " + std::to_string(e.scancode)); }
  void OnMouseDown(MouseEvent& e) override {
    Note("mouse down " + std::to_string(e.x) + "," + std::to_string(e.y));
  }

  // Not owned, and must be set before the first notification, since Note uses it unchecked.
  std::vector<std::string>* log = nullptr;
  std::function<void()> on_closing;

 private:
  void Note(const std::string& what) { log->push_back(name_ + ": " + what); }

  std::string name_;
  bool handles_keys_;
};

class WindowTest : public ::testing::Test {
 protected:
  // A failed ASSERT here makes GoogleTest skip the test body, so the tests can rely on window_.
  void SetUp() override {
    ASSERT_TRUE(context_.Initialize());
    window_ = Window::Create(context_, "test", 1280, 720);
    ASSERT_NE(window_, nullptr);
    recorder_.log = &log_;
    window_->AddListener(&recorder_);
    window_->AddInputListener(&recorder_, 0);
  }

  // The context's loop runs only once, so a test pushes all its events first and calls this a
  // single time.
  void RunLoop() { testing::RunLoopUntilHandled(context_); }

  void PushWindowEvent(uint8_t what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    // Events are matched to a window by its SDL id; one without the right id would not reach the
    // listeners.
    event.window.windowID = SDL_GetWindowID(window_->sdl_window());
    event.window.event = what;
    SDL_PushEvent(&event);
  }

  void PushKey(uint32_t type, SDL_Scancode scancode) {
    SDL_Event event{};
    event.type = type;
    event.key.windowID = SDL_GetWindowID(window_->sdl_window());
    event.key.keysym.scancode = scancode;
    SDL_PushEvent(&event);
  }

  SDLWindowedAppContext context_;
  std::unique_ptr<Window> window_;
  std::vector<std::string> log_;
  Recorder recorder_{"app"};
};

TEST_F(WindowTest, NotificationsReachTheListeners) {
  window_->Open();
  for (uint8_t what :
       {SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
        SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_CLOSE}) {
    PushWindowEvent(what);
  }
  // Another window's events are not this window's.
  SDL_Event foreign{};
  foreign.type = SDL_WINDOWEVENT;
  // An id 100 above the window's own stands for some other window. Were its close event accepted,
  // the log would end with a second "closing".
  foreign.window.windowID = SDL_GetWindowID(window_->sdl_window()) + 100;
  foreign.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&foreign);
  RunLoop();
  EXPECT_EQ(log_,
            (std::vector<std::string>{"app: opened", "app: resize 0", "app: minimized",
                                      "app: restored", "app: focus", "app: blur", "app: closing"}));
  const WindowMetrics metrics = window_->metrics();
  EXPECT_EQ(metrics.pixel_width, 1280u);
  EXPECT_EQ(metrics.pixel_height, 720u);
  EXPECT_EQ(metrics.logical_width, 1280u);
  // At the base DPI logical and physical pixels are the same, hence 1280 for both widths.
  EXPECT_EQ(metrics.dpi, Window::kBaseDpi);
}

TEST_F(WindowTest, InputGoesFromTheHighestListenerDownUntilHandled) {
  Recorder overlay("overlay", /*handles_keys=*/true);
  overlay.log = &log_;
  // 64 places the overlay above the fixture's recorder, which was added at 0.
  window_->AddInputListener(&overlay, 64);
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_F3);  // the overlay takes it
  PushKey(SDL_KEYUP, SDL_SCANCODE_F3);    // both hear it
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_LEFT;
  click.button.x = 12;
  click.button.y = 34;
  SDL_PushEvent(&click);
  RunLoop();
  const std::string f3 = std::to_string(SDL_SCANCODE_F3);
  // The key press appears once because the overlay handled it. The key release and the click were
  // left unhandled, so both recorders note them, the overlay first.
  EXPECT_EQ(log_, (std::vector<std::string>{"overlay: key down " + f3, "overlay: key up " + f3,
                                            "app: key up " + f3, "overlay: mouse down 12,34",
                                            "app: mouse down 12,34"}));
  // The overlay is a local that dies before the window does, so it has to be taken off the list.
  window_->RemoveInputListener(&overlay);
}

TEST_F(WindowTest, RequestCloseFromAnotherThreadClosesLikeTheUser) {
  // Nothing else ends the loop in this test: if the request never arrived as a close,
  // RunMainMessageLoop would not return.
  recorder_.on_closing = [this] { context_.QuitFromUIThread(); };
  std::thread other([this] { window_->RequestClose(); });
  context_.RunMainMessageLoop();
  other.join();
  EXPECT_EQ(log_, std::vector<std::string>{"app: closing"});
}

// Sets a frame limit three frames ahead for each test and puts the flag back to 0 afterwards, so
// that it does not carry over into other tests.
class FrameLimitTest : public ::testing::Test {
 protected:
  FrameLimitTest() {
    // The frame count is shared by the whole process and does not restart between tests, so the
    // limit is relative: after 10 frames it is 13.
    limit_ = chrono::PresentedFrameCount() + 3;
    cvar::SetFlagText("kiln_exit_after_frames", std::to_string(limit_),
                      cvar::ValueSource::kRuntime);
  }
  ~FrameLimitTest() override {
    cvar::SetFlagText("kiln_exit_after_frames", "0", cvar::ValueSource::kRuntime);
  }

  static void PresentFrames(int count) {
    for (int i = 0; i < count; ++i) {
      chrono::NotifyFramePresented();
    }
  }

  uint64_t limit_ = 0;
};

// Frames are presented on a second thread while the loop runs here, as the close has to cross from
// one to the other.
TEST_F(FrameLimitTest, ClosesTheWindowAfterTheLastFrame) {
  SDLWindowedAppContext context;
  ASSERT_TRUE(context.Initialize());
  std::unique_ptr<Window> window = Window::Create(context, "test", 320, 200);
  ASSERT_NE(window, nullptr);
  std::vector<std::string> log;
  Recorder recorder("app");
  recorder.log = &log;
  uint64_t frames_at_close = 0;
  recorder.on_closing = [&] {
    frames_at_close = chrono::PresentedFrameCount();
    context.QuitFromUIThread();
  };
  window->AddListener(&recorder);
  // Five frames go two past the limit; the log must still hold a single close.
  std::thread title(PresentFrames, 5);
  context.RunMainMessageLoop();
  title.join();
  EXPECT_EQ(log, std::vector<std::string>{"app: closing"});
  // The presenting thread does not wait for the close, so the count may already be beyond the
  // limit when it is noted, but never below it.
  EXPECT_GE(frames_at_close, limit_);
}

// With no window to close, reaching the limit must end the loop itself, with exit code 0.
TEST_F(FrameLimitTest, EndsTheLoopWhenThereIsNoWindow) {
  SDLWindowedAppContext context;
  ASSERT_TRUE(context.Initialize());
  std::thread title(PresentFrames, 3);
  EXPECT_EQ(context.RunMainMessageLoop(), 0);
  title.join();
}

// The run closes only after the last frame's listeners (its audio among them) have run.
TEST_F(FrameLimitTest, TheLimitHandlerRunsAfterTheLastFramesListeners) {
  std::vector<std::string> order;
  // Numbers the frames from 1 whatever the count was before: with a limit of 13 the first frame is
  // 11, and 11 - 13 + 3 = 1. The unsigned subtraction wraps, and adding 3 brings it back.
  const uint64_t listener = chrono::AddFrameListener(
      [&](uint64_t frame) { order.push_back("frame " + std::to_string(frame - limit_ + 3)); });
  const uint64_t handler = chrono::AddFrameLimitHandler([&] { order.push_back("limit"); });
  // Two frames stop one short of the limit, and the third reaches it.
  PresentFrames(2);
  EXPECT_FALSE(chrono::FrameLimitReached());
  PresentFrames(1);
  EXPECT_TRUE(chrono::FrameLimitReached());
  // Both callbacks refer to the local vector, so they are removed before it goes away.
  chrono::RemoveFrameLimitHandler(handler);
  chrono::RemoveFrameListener(listener);
  EXPECT_EQ(order, (std::vector<std::string>{"frame 1", "frame 2", "frame 3", "limit"}));
}

}  // namespace
}  // namespace kiln::ui
