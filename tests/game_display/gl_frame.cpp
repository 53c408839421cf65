#include "tests/game_display/gl_frame.h"

#include <SDL.h>

#include <cstdlib>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "game/display/display_device.h"
#include "kiln/gpu/gpu_plugin.h"
#include "kiln/gpu/graphics_system.h"
#include "kiln/ui/sdl_windowed_app_context.h"
#include "kiln/ui/window.h"

namespace starvane::testing {
namespace {

constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 720;

// Headless drawing unless the run says otherwise: SDL's offscreen driver on Mesa, capped
// at the GL version the program targets.
__attribute__((constructor)) void UseHeadlessDrivers() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 0);
}

// The window's picture as last presented (drawing thread, context current), top row first.
kiln::gpu::Image ReadWindowPixels() {
  using ReadPixels = void (*)(int, int, int, int, unsigned, unsigned, void*);
  using BindFramebuffer = void (*)(unsigned, unsigned);
  auto readPixels = reinterpret_cast<ReadPixels>(SDL_GL_GetProcAddress("glReadPixels"));
  auto bindFramebuffer =
      reinterpret_cast<BindFramebuffer>(SDL_GL_GetProcAddress("glBindFramebuffer"));
  constexpr unsigned kFramebuffer = 0x8D40;
  constexpr unsigned kRgba = 0x1908;
  constexpr unsigned kUnsignedByte = 0x1401;
  bindFramebuffer(kFramebuffer, 0);
  std::vector<uint8_t> rows(size_t(kWidth) * kHeight * 4);
  readPixels(0, 0, int(kWidth), int(kHeight), kRgba, kUnsignedByte, rows.data());
  kiln::gpu::Image image{kWidth, kHeight, std::vector<uint8_t>(rows.size())};
  const size_t rowBytes = size_t(kWidth) * 4;
  for (uint32_t y = 0; y < kHeight; ++y) {
    std::copy_n(rows.data() + (kHeight - 1 - y) * rowBytes, rowBytes,
                image.rgba.data() + y * rowBytes);
  }
  return image;
}

}  // namespace

kiln::gpu::Image RenderGlFrame(const std::function<void()>& draw) {
  kiln::ui::SDLWindowedAppContext context;
  EXPECT_TRUE(context.Initialize());
  std::unique_ptr<kiln::gpu::GraphicsSystem> system = kiln::system::LoadGpuPlugin("gl", "any");
  if (system == nullptr) {
    ADD_FAILURE() << "the gl plugin did not load";
    return {};
  }
  EXPECT_FALSE(kiln::gpu::StatusFailed(system->SetupPresentation(context)));
  std::unique_ptr<kiln::ui::Window> window =
      kiln::ui::Window::Create(context, "display test", kWidth, kHeight);
  if (window == nullptr) {
    ADD_FAILURE() << "no window";
    return {};
  }
  window->Open();
  window->SetPresenter(system->presenter());
  kiln::gpu::SetActiveGraphicsSystem(system.get());
  kiln::gpu::Image frame;
  std::thread drawing([&] {
    draw();
    console::gfx::Present(GetDevice());
    frame = ReadWindowPixels();
  });
  drawing.join();
  kiln::gpu::SetActiveGraphicsSystem(nullptr);
  window->SetPresenter(nullptr);
  window.reset();
  system.reset();
  return frame;
}

std::string CompareWithReference(const kiln::gpu::Image& frame, const std::string& name,
                                 int tolerance, size_t allowedPixels) {
  const std::filesystem::path output = std::filesystem::path("test-output") / (name + ".png");
  std::filesystem::create_directories(output.parent_path());
  std::string error;
  if (!kiln::gpu::WritePngFile(output, frame.width, frame.height, frame.rgba, &error)) {
    return error;
  }
  const std::filesystem::path reference =
      std::filesystem::path(STARVANE_DISPLAY_REFERENCES) / (name + ".png");
  std::optional<kiln::gpu::Image> expected = kiln::gpu::ReadImageFile(reference, &error);
  if (!expected) {
    return fmt::format("{} (the frame is in {})", error,
                       std::filesystem::absolute(output).string());
  }
  if (expected->width != frame.width || expected->height != frame.height) {
    return fmt::format("the frame is {} x {}, the reference {} x {}", frame.width, frame.height,
                       expected->width, expected->height);
  }
  size_t differing = 0;
  for (size_t i = 0; i < frame.rgba.size(); i += 4) {
    for (size_t c = 0; c < 3; ++c) {
      if (std::abs(int(frame.rgba[i + c]) - int(expected->rgba[i + c])) > tolerance) {
        ++differing;
        break;
      }
    }
  }
  if (differing > allowedPixels) {
    return fmt::format("{} pixels differ from {} by more than {} (see {})", differing,
                       reference.string(), tolerance, std::filesystem::absolute(output).string());
  }
  return {};
}

}  // namespace starvane::testing
