// What the presenter paints the window with: the letterboxed picture and the overlays'
// immediate drawing. Made and destroyed on the drawing thread with the context current.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include <glad/gl.h>

#include "kiln/gpu/letterbox.h"
#include "kiln/ui/immediate_drawer.h"

namespace kiln::gpu::gl {

// GL textures released on other threads, deleted when the drawing thread next paints.
class GLTextureGraveyard {
 public:
  void Bury(GLuint texture);
  void DeleteBuried();

 private:
  std::mutex mutex_;
  std::vector<GLuint> textures_;
};

class GLPaintResources {
 public:
  GLPaintResources();
  ~GLPaintResources();
  GLPaintResources(const GLPaintResources&) = delete;
  GLPaintResources& operator=(const GLPaintResources&) = delete;

  // Clears the window to black and draws `texture` into `rect` (top-left origin pixels).
  void DrawPicture(GLuint texture, const PixelRect& rect, uint32_t window_width,
                   uint32_t window_height);

  void BeginImmediate(float coordinate_width, float coordinate_height, uint32_t pixel_width,
                      uint32_t pixel_height);
  void UploadImmediateBatch(const ui::ImmediateDrawBatch& batch);
  // `texture` 0 draws the vertex colour alone.
  void DrawImmediate(const ui::ImmediateDraw& draw, GLuint texture);
  void EndImmediate();

 private:
  GLuint picture_program_ = 0;
  GLuint immediate_program_ = 0;
  GLint immediate_projection_ = -1;
  GLuint empty_vao_ = 0;
  GLuint immediate_vao_ = 0;
  GLuint immediate_vertices_ = 0;
  GLuint immediate_indices_ = 0;
  GLuint white_texture_ = 0;
  // Pixels per coordinate unit, and the window's height, of the current immediate drawing.
  float scale_x_ = 1.0f;
  float scale_y_ = 1.0f;
  uint32_t pixel_height_ = 0;
};

}  // namespace kiln::gpu::gl
