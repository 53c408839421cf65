// The gl presenter: owns the window's GL context, hands it to the drawing device, and
// paints each presented picture letterboxed into the window with the overlays on top.
#pragma once

#include <memory>
#include <mutex>

#include <glad/gl.h>

#include "kiln/gpu/gl/gl_paint_resources.h"
#include "kiln/ui/presenter.h"

namespace kiln::gpu::gl {

class GLContext;

class GLPresenter final : public ui::Presenter {
 public:
  GLPresenter();
  ~GLPresenter() override;

  // UI thread: connecting a window makes its GL context; disconnecting drops it.
  void SetWindow(ui::Window* window) override;

  // Drawing thread. Makes the context current here; false (logged) with no window or
  // while another device holds it.
  bool AcquireContext();
  // Drawing thread, with the context acquired: deletes the painting objects and leaves
  // the thread with no context.
  void ReleaseContext();

  // Drawing thread, with the context acquired: paints `picture` (width x height) and the
  // UI drawers, then swaps. Does nothing while no window is connected.
  void PaintAndSwap(GLuint picture, uint32_t width, uint32_t height);
  uint32_t refresh_rate_hz();

  // For the immediate drawer: what to paint with, and the window's area, while the UI
  // drawers paint; null otherwise.
  GLPaintResources* painting() const { return painting_; }
  const ui::UIDrawContext& paint_area() const { return paint_area_; }
  const std::shared_ptr<GLTextureGraveyard>& graveyard() const { return graveyard_; }

 private:
  // Guards the window and the context against a disconnect during a paint.
  std::mutex mutex_;
  ui::Window* window_ = nullptr;
  std::unique_ptr<GLContext> context_;
  // A context dropped while a device still held it; deleted when the device lets go.
  std::unique_ptr<GLContext> retired_context_;
  bool context_acquired_ = false;
  std::unique_ptr<GLPaintResources> resources_;
  GLPaintResources* painting_ = nullptr;
  ui::UIDrawContext paint_area_;
  std::shared_ptr<GLTextureGraveyard> graveyard_;
};

}  // namespace kiln::gpu::gl
