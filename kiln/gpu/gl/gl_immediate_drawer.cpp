/*
 * Draws user interface batches with the GL resources the presenter lends while it is painting.
 * Begin borrows them and End drops them; BeginDrawBatch and Draw use them unchecked, so these
 * calls are valid only after Begin has returned true.
 */
#include "kiln/gpu/gl/gl_immediate_drawer.h"

#include "kiln/gpu/gl/gl_paint_resources.h"
#include "kiln/gpu/gl/gl_presenter.h"

namespace kiln::gpu::gl {

GLImmediateTexture::GLImmediateTexture(uint32_t width, uint32_t height, GLuint name,
                                       std::shared_ptr<GLTextureGraveyard> graveyard)
    : ImmediateTexture(width, height), name_(name), graveyard_(std::move(graveyard)) {}

GLImmediateTexture::~GLImmediateTexture() {
  // The name goes to the graveyard instead of being deleted here, so this destructor makes no
  // direct GL call.
  graveyard_->Bury(name_);
}

std::unique_ptr<ui::ImmediateTexture> GLImmediateDrawer::CreateTexture(
    uint32_t width, uint32_t height, ui::ImmediateTextureFilter filter, const uint8_t* rgba) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  const GLint gl_filter = filter == ui::ImmediateTextureFilter::kLinear ? GL_LINEAR : GL_NEAREST;
  // Neither filter reads mipmaps, so the single level uploaded below is enough for a complete
  // texture.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, gl_filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, gl_filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width),
               static_cast<GLsizei>(height), 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // The texture shares ownership of the graveyard, which therefore lasts until the last texture
  // has buried its name.
  return std::make_unique<GLImmediateTexture>(width, height, name, gl_presenter_->graveyard());
}

bool GLImmediateDrawer::Begin(float coordinate_width, float coordinate_height) {
  resources_ = presenter() != nullptr ? gl_presenter_->painting() : nullptr;
  // A size of zero or less is refused, and the borrowed pointer is cleared so that no resources
  // are held after a failed Begin.
  if (resources_ == nullptr || coordinate_width <= 0.0f || coordinate_height <= 0.0f) {
    resources_ = nullptr;
    return false;
  }
  const ui::UIDrawContext& area = gl_presenter_->paint_area();
  resources_->BeginImmediate(coordinate_width, coordinate_height, area.pixel_width,
                             area.pixel_height);
  return true;
}

void GLImmediateDrawer::BeginDrawBatch(const ui::ImmediateDrawBatch& batch) {
  resources_->UploadImmediateBatch(batch);
}

void GLImmediateDrawer::Draw(const ui::ImmediateDraw& draw) {
  // The cast is unchecked, so the texture must be one that CreateTexture here made. A draw without
  // a texture passes name 0.
  auto* texture = static_cast<GLImmediateTexture*>(draw.texture);
  resources_->DrawImmediate(draw, texture != nullptr ? texture->name() : 0);
}

void GLImmediateDrawer::End() {
  resources_->EndImmediate();
  resources_ = nullptr;
}

}  // namespace kiln::gpu::gl
