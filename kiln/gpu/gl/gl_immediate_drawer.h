// The overlays' immediate drawer on the gl presenter's painting objects.
#pragma once

#include <memory>

#include <glad/gl.h>

#include "kiln/ui/immediate_drawer.h"

namespace kiln::gpu::gl {

class GLPaintResources;
class GLPresenter;
class GLTextureGraveyard;

// The texture keeps a share of the graveyard, so the graveyard still exists if this object
// outlives the presenter that handed it out.
class GLImmediateTexture final : public ui::ImmediateTexture {
 public:
  GLImmediateTexture(uint32_t width, uint32_t height, GLuint name,
                     std::shared_ptr<GLTextureGraveyard> graveyard);
  ~GLImmediateTexture() override;
  GLuint name() const { return name_; }

 private:
  GLuint name_;
  std::shared_ptr<GLTextureGraveyard> graveyard_;
};

// The presenter lends its painting objects only while its DrawUI call runs, so the Begin,
// BeginDrawBatch, Draw, End sequence belongs inside that call.
class GLImmediateDrawer final : public ui::ImmediateDrawer {
 public:
  explicit GLImmediateDrawer(GLPresenter* gl_presenter) : gl_presenter_(gl_presenter) {}

  std::unique_ptr<ui::ImmediateTexture> CreateTexture(uint32_t width, uint32_t height,
                                                      ui::ImmediateTextureFilter filter,
                                                      const uint8_t* rgba) override;
  bool Begin(float coordinate_width, float coordinate_height) override;
  void BeginDrawBatch(const ui::ImmediateDrawBatch& batch) override;
  void Draw(const ui::ImmediateDraw& draw) override;
  void End() override;

 private:
  // A plain borrowed pointer, which does not keep the presenter alive.
  GLPresenter* gl_presenter_;
  // Set from Begin to End.
  GLPaintResources* resources_ = nullptr;
};

}  // namespace kiln::gpu::gl
