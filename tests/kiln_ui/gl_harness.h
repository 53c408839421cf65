// What GL tests share: the UI-thread context, the gl plugin's graphics system, a window
// connected to its presenter, a drawing thread, and reading back pictures.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "kiln/gpu/graphics_system.h"
#include "kiln/gpu/image_file.h"
#include "kiln/ui/sdl_windowed_app_context.h"
#include "kiln/ui/window.h"

namespace kiln::testing {

// A fresh folder under the system's temporary folder, removed with the object.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Runs `body` on a thread of its own, as the title's main thread would, and waits for it.
void RunOnDrawingThread(const std::function<void()>& body);

// Runs `function` on the UI thread from its message loop and waits until it ran, so what
// was pushed to the loop before has been handled.
void RunOnUIThread(ui::WindowedAppContext& context, const std::function<void()>& function);

// Runs the context's message loop (once: a loop that ended stays ended) until every event
// pushed so far has been handled.
void RunLoopUntilHandled(ui::SDLWindowedAppContext& context);

// The window's picture as last drawn (drawing thread, with the device's context current),
// top row first.
gpu::Image ReadWindowPixels(uint32_t width, uint32_t height);

// The red, green, blue and alpha bytes of one pixel.
std::array<uint8_t, 4> PixelAt(const gpu::Image& image, uint32_t x, uint32_t y);

class GlHarness {
 public:
  // The gl plugin with a 1280 x 720 window; the graphics system is made the active one.
  GlHarness();
  ~GlHarness();

  ui::SDLWindowedAppContext& context() { return context_; }
  ui::Window& window() { return *window_; }
  gpu::GraphicsSystem& system() { return *system_; }

 private:
  ui::SDLWindowedAppContext context_;
  std::unique_ptr<gpu::GraphicsSystem> system_;
  std::unique_ptr<ui::Window> window_;
};

}  // namespace kiln::testing
