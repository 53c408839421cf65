// The gl graphics system: OpenGL 3.3 core through SDL's GL context.
#pragma once

#include <memory>

#include "kiln/gpu/gl/gl_presenter.h"
#include "kiln/gpu/graphics_system.h"
#include "kiln/gpu/screenshot_schedule.h"

namespace kiln::gpu::gl {

// Owns the presenter and remembers which process-wide starts, SDL video and the GL library, it has
// made, so that its destructor undoes just those. The screenshot schedule is read during
// SetupPresentation and kept for the devices made later. Drawers and devices use the presenter
// without owning it.
class GLGraphicsSystem final : public GraphicsSystem {
 public:
  GLGraphicsSystem();
  ~GLGraphicsSystem() override;

  uint32_t SetupPresentation(ui::WindowedAppContext& context) override;
  ui::Presenter* presenter() override;
  std::unique_ptr<ui::ImmediateDrawer> CreateImmediateDrawer() override;
  void InitializeShaderStorage(const std::filesystem::path& cache_root, uint32_t title_id,
                               bool blocking) override;
  std::unique_ptr<Device> CreateDevice(const DeviceParameters& parameters) override;

 private:
  bool video_started_ = false;
  bool library_loaded_ = false;
  std::unique_ptr<GLPresenter> presenter_;
  ScreenshotSchedule screenshots_;
};

}  // namespace kiln::gpu::gl
