/*
 * Gives tests a GL setup without a real display and ways to move work between threads. Environment
 * defaults go in before main; GlHarness then builds the graphics system, its presentation and a
 * window in that order and takes them down in reverse. One thread runs the message loop while
 * drawing happens on another, and the helpers meet by joining, by a promise or by a marker event.
 * Pixels read back become an ordinary top-first image that tests can sample.
 */
#include "tests/kiln_ui/gl_harness.h"

#include <SDL.h>

#include <cstdlib>
#include <future>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "kiln/gpu/gpu_plugin.h"
#include "kiln/ui/presenter.h"

namespace kiln::testing {
namespace {

// Headless drawing unless the run says otherwise: SDL's offscreen driver on Mesa, capped
// at the GL version the program targets.
__attribute__((constructor)) void UseHeadlessDrivers() {
  // The last argument 0 keeps a value already in the environment, so these are only defaults.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 0);
}

}  // namespace

TemporaryFolder::TemporaryFolder() {
  std::random_device random;
  path_ = std::filesystem::temp_directory_path() /
          ("starvane-test-" + std::to_string(random()) + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

TemporaryFolder::~TemporaryFolder() {
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void RunOnDrawingThread(const std::function<void()>& body) {
  std::thread thread(body);
  thread.join();
}

void RunOnUIThread(ui::WindowedAppContext& context, const std::function<void()>& function) {
  // The wait keeps the captured references alive until the function ran. Calling this on the UI
  // thread would block the very loop that has to run it.
  std::promise<void> done;
  context.CallInUIThreadDeferred([&] {
    function();
    done.set_value();
  });
  done.get_future().wait();
}

void RunLoopUntilHandled(ui::SDLWindowedAppContext& context) {
  // Registered once per process, so repeated calls share one event type.
  static const uint32_t kDoneEvent = SDL_RegisterEvents(1);
  uint64_t handler = context.AddEventHandler([&context](const SDL_Event& event) {
    if (event.type == kDoneEvent) {
      context.QuitFromUIThread();
    }
  });
  // The queue is first in, first out, so the marker comes up after everything pushed before it.
  SDL_Event done{};
  done.type = kDoneEvent;
  SDL_PushEvent(&done);
  context.RunMainMessageLoop();
  context.RemoveEventHandler(handler);
}

gpu::Image ReadWindowPixels(uint32_t width, uint32_t height) {
  using ReadPixels = void (*)(int, int, int, int, unsigned, unsigned, void*);
  using BindFramebuffer = void (*)(unsigned, unsigned);
  auto read_pixels = reinterpret_cast<ReadPixels>(SDL_GL_GetProcAddress("glReadPixels"));
  auto bind_framebuffer =
      reinterpret_cast<BindFramebuffer>(SDL_GL_GetProcAddress("glBindFramebuffer"));
  constexpr unsigned kFramebuffer = 0x8D40;
  constexpr unsigned kRgba = 0x1908;
  constexpr unsigned kUnsignedByte = 0x1401;
  bind_framebuffer(kFramebuffer, 0);
  gpu::Image image{width, height, std::vector<uint8_t>(size_t(width) * height * 4)};
  std::vector<uint8_t> rows(image.rgba.size());
  read_pixels(0, 0, int(width), int(height), kRgba, kUnsignedByte, rows.data());
  // The window's rows come bottom first.
  const size_t row_bytes = size_t(width) * 4;
  // With 720 rows, output row 0 is copied from row 719 of what GL returned.
  for (uint32_t y = 0; y < height; ++y) {
    std::copy_n(rows.data() + (height - 1 - y) * row_bytes, row_bytes,
                image.rgba.data() + y * row_bytes);
  }
  return image;
}

std::array<uint8_t, 4> PixelAt(const gpu::Image& image, uint32_t x, uint32_t y) {
  const uint8_t* p = image.rgba.data() + (size_t(y) * image.width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

GlHarness::GlHarness() {
  EXPECT_TRUE(context_.Initialize());
  system_ = system::LoadGpuPlugin("gl", "any");
  // A constructor cannot use ASSERT macros, so it records a failure and returns; system() and
  // window() must not be used then.
  if (system_ == nullptr) {
    ADD_FAILURE() << "the gl plugin did not load";
    return;
  }
  EXPECT_FALSE(gpu::StatusFailed(system_->SetupPresentation(context_)));
  window_ = ui::Window::Create(context_, "test", 1280, 720);
  if (window_ == nullptr) {
    ADD_FAILURE() << "no window";
    return;
  }
  window_->Open();
  // The presenter exists only once SetupPresentation has run.
  window_->SetPresenter(system_->presenter());
  gpu::SetActiveGraphicsSystem(system_.get());
}

GlHarness::~GlHarness() {
  // The active pointer is cleared before its object dies, and the window goes before the system
  // whose presenter it holds.
  gpu::SetActiveGraphicsSystem(nullptr);
  window_.reset();
  system_.reset();
}

}  // namespace kiln::testing
