// Immediate drawing of indexed, textured 2-D triangles over the presented picture: what
// the overlays draw with. The graphics system provides the implementation. Drawing runs
// only on the drawing thread, inside Present, while the drawer has a presenter.
#pragma once

#include <cstdint>
#include <memory>

namespace kiln::ui {

class Presenter;

// Releasing a texture is safe on any thread; the GPU object goes on the next drawing pass.
class ImmediateTexture {
 public:
  ImmediateTexture(uint32_t width, uint32_t height) : width_(width), height_(height) {}
  virtual ~ImmediateTexture() = default;
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }

 private:
  uint32_t width_;
  uint32_t height_;
};

enum class ImmediateTextureFilter : uint8_t { kNearest, kLinear };

// One vertex: position in the drawing's coordinate space, texture coordinate, and colour
// as the bytes red, green, blue, alpha (the layout of ImGui's vertices).
struct ImmediateVertex {
  float x;
  float y;
  float u;
  float v;
  uint32_t color;
};

struct ImmediateDrawBatch {
  const ImmediateVertex* vertices = nullptr;
  uint32_t vertex_count = 0;
  const uint16_t* indices = nullptr;
  uint32_t index_count = 0;
};

struct ImmediateDraw {
  // Null draws the vertex colour alone.
  ImmediateTexture* texture = nullptr;
  uint32_t index_offset = 0;
  uint32_t index_count = 0;
  // Pixels outside the rectangle are left alone when `scissor` is set.
  bool scissor = false;
  float scissor_left = 0.0f;
  float scissor_top = 0.0f;
  float scissor_right = 0.0f;
  float scissor_bottom = 0.0f;
};

class ImmediateDrawer {
 public:
  virtual ~ImmediateDrawer() = default;

  void SetPresenter(Presenter* presenter) { presenter_ = presenter; }
  Presenter* presenter() const { return presenter_; }

  // Drawing thread. `rgba` holds width x height pixels, four bytes each, top row first.
  virtual std::unique_ptr<ImmediateTexture> CreateTexture(uint32_t width, uint32_t height,
                                                          ImmediateTextureFilter filter,
                                                          const uint8_t* rgba) = 0;

  // Starts a drawing whose coordinates span the window's drawable area as
  // coordinate_width x coordinate_height, top-left origin. False while the drawer has no
  // presenter; then nothing may be drawn.
  virtual bool Begin(float coordinate_width, float coordinate_height) = 0;
  virtual void BeginDrawBatch(const ImmediateDrawBatch& batch) = 0;
  // Draws from the batch given last.
  virtual void Draw(const ImmediateDraw& draw) = 0;
  virtual void End() = 0;

 private:
  Presenter* presenter_ = nullptr;
};

}  // namespace kiln::ui
