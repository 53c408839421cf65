/*
 * Passes the window's GL context between the UI thread, which connects windows, and one drawing
 * thread, which paints. The drawing thread calls AcquireContext, then PaintAndSwap for each
 * picture, then ReleaseContext. One mutex covers all of this, so a window change waits for a
 * running paint to finish.
 */
#include "kiln/gpu/gl/gl_presenter.h"

#include "kiln/cvar/runtime_flags.h"
#include "kiln/gpu/gl/gl_context.h"
#include "kiln/gpu/gl/gl_program.h"
#include "kiln/logging/logging.h"
#include "kiln/ui/window.h"

namespace kiln::gpu::gl {

GLPresenter::GLPresenter() : graveyard_(std::make_shared<GLTextureGraveyard>()) {}

GLPresenter::~GLPresenter() = default;

void GLPresenter::SetWindow(ui::Window* window) {
  std::lock_guard lock(mutex_);
  if (context_ != nullptr) {
    // A context held by the drawing thread is set aside instead of deleted here; ReleaseContext
    // frees it. The reset below then finds an empty pointer.
    if (context_acquired_) {
      retired_context_ = std::move(context_);
    }
    context_.reset();
  }
  window_ = window;
  if (window_ != nullptr) {
    context_ = GLContext::Create(window_->sdl_window());
  }
}

bool GLPresenter::AcquireContext() {
  std::lock_guard lock(mutex_);
  if (context_ == nullptr) {
    KILN_LOG_ERROR(GlLog(), "No drawing device without a window and its OpenGL context");
    return false;
  }
  if (context_acquired_) {
    KILN_LOG_ERROR(GlLog(), "The OpenGL context is taken by another drawing device");
    return false;
  }
  if (!context_->MakeCurrent()) {
    return false;
  }
  context_acquired_ = true;
  // Vsync paces presented frames unless the run asked for none.
  SDL_GL_SetSwapInterval(FLAGS_kiln_unpaced.get() ? 0 : 1);
  // The constructor makes GL calls, so this has to follow MakeCurrent.
  resources_ = std::make_unique<GLPaintResources>();
  return true;
}

void GLPresenter::ReleaseContext() {
  std::lock_guard lock(mutex_);
  // The order matters: painting objects and buried textures are deleted while the context is still
  // current, and a retired context goes only after it has been detached from this thread.
  resources_.reset();
  graveyard_->DeleteBuried();
  GLContext::ClearCurrent();
  context_acquired_ = false;
  retired_context_.reset();
  // SDL keeps per-thread data (its error text) that only its own threads free on exit; the
  // drawing thread is not one of them and may end after this.
  SDL_TLSCleanup();
}

uint32_t GLPresenter::refresh_rate_hz() {
  std::lock_guard lock(mutex_);
  return window_ != nullptr ? window_->metrics().refresh_rate_hz : 60;
}

// The lock is held through DrawUI and the swap and is not recursive, so a UI drawer must not call
// back into a presenter method that takes it.
void GLPresenter::PaintAndSwap(GLuint picture, uint32_t width, uint32_t height) {
  std::lock_guard lock(mutex_);
  if (window_ == nullptr || context_ == nullptr || resources_ == nullptr) {
    return;
  }
  graveyard_->DeleteBuried();
  const ui::WindowMetrics metrics = window_->metrics();
  resources_->DrawPicture(picture,
                          LetterboxRect(width, height, metrics.pixel_width, metrics.pixel_height),
                          metrics.pixel_width, metrics.pixel_height);
  paint_area_.pixel_width = metrics.pixel_width;
  paint_area_.pixel_height = metrics.pixel_height;
  paint_area_.logical_width = static_cast<float>(metrics.logical_width);
  paint_area_.logical_height = static_cast<float>(metrics.logical_height);
  // Set just around DrawUI, so painting() is null outside the overlays' turn.
  painting_ = resources_.get();
  DrawUI(paint_area_);
  painting_ = nullptr;
  context_->Swap();
}

}  // namespace kiln::gpu::gl
