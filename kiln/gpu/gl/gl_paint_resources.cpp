/*
 * Draws the window's contents into framebuffer 0: first the picture on a black ground, then the
 * overlays blended over it. The constructor builds the programs, vertex state and white texture
 * that the later calls reuse, so the context must be current from construction to destruction.
 * Overlay drawing runs BeginImmediate, then UploadImmediateBatch followed by that batch's
 * DrawImmediate calls, repeated per batch, then EndImmediate. BeginImmediate stores the scale and
 * height that DrawImmediate needs for its scissor boxes. The texture graveyard stands apart, with
 * its own lock, because other threads add to it.
 */
#include "kiln/gpu/gl/gl_paint_resources.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "kiln/gpu/gl/gl_error_check.h"
#include "kiln/gpu/gl/gl_program.h"

namespace kiln::gpu::gl {
namespace {

// A strip over the whole viewport; the picture's top row at the top of the window.
constexpr std::string_view kPictureVertex = R"(#version 330 core
out vec2 uv;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
  uv = vec2(corner.x, 1.0 - corner.y);
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Alpha is forced to 1, so whatever the picture holds in its alpha channel does not reach the
// window.
constexpr std::string_view kPicturePixel = R"(#version 330 core
in vec2 uv;
uniform sampler2D picture;
out vec4 color;
void main() {
  color = vec4(texture(picture, uv).rgb, 1.0);
}
)";

// projection.xy scales and projection.zw shifts. For a 1280 x 720 area it is (2/1280, -2/720, -1,
// 1), so (0, 0) lands at (-1, 1), the top left, and (1280, 720) at (1, -1).
constexpr std::string_view kImmediateVertex = R"(#version 330 core
layout(location = 0) in vec2 in_position;
layout(location = 1) in vec2 in_texcoord;
layout(location = 2) in vec4 in_color;
uniform vec4 projection;
out vec2 uv;
out vec4 tint;
void main() {
  uv = in_texcoord;
  tint = in_color;
  gl_Position = vec4(in_position * projection.xy + projection.zw, 0.0, 1.0);
}
)";

constexpr std::string_view kImmediatePixel = R"(#version 330 core
in vec2 uv;
in vec4 tint;
uniform sampler2D image;
out vec4 color;
void main() {
  color = tint * texture(image, uv);
}
)";

}  // namespace

// Only records the name and makes no GL call, so the calling thread needs no context.
void GLTextureGraveyard::Bury(GLuint texture) {
  std::lock_guard lock(mutex_);
  textures_.push_back(texture);
}

// Needs the context current. The list is emptied under the same lock as the deletion, so no name
// is deleted twice and none added meanwhile is lost.
void GLTextureGraveyard::DeleteBuried() {
  std::lock_guard lock(mutex_);
  if (!textures_.empty()) {
    glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
    textures_.clear();
  }
}

GLPaintResources::GLPaintResources() {
  // The sampler uniforms are not set: GLSL starts them at 0, which matches the GL_TEXTURE0 unit
  // both draws bind to.
  picture_program_ = BuildProgram(kPictureVertex, kPicturePixel);
  immediate_program_ = BuildProgram(kImmediateVertex, kImmediatePixel);
  immediate_projection_ = glGetUniformLocation(immediate_program_, "projection");
  // The picture's vertices come from gl_VertexID alone, but a core profile still refuses to draw
  // without a vertex array bound.
  glGenVertexArrays(1, &empty_vao_);

  glGenVertexArrays(1, &immediate_vao_);
  glGenBuffers(1, &immediate_vertices_);
  glGenBuffers(1, &immediate_indices_);
  glBindVertexArray(immediate_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, immediate_vertices_);
  // The vertex array records this binding, and each attribute pointer below records the array
  // buffer bound at that moment, so both buffers must be bound first.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, immediate_indices_);
  const GLsizei stride = sizeof(ui::ImmediateVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(ui::ImmediateVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(ui::ImmediateVertex, u)));
  glEnableVertexAttribArray(2);
  // GL_TRUE normalises the colour bytes to 0..1: 255 becomes 1.0 and 51 becomes 0.2.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(ui::ImmediateVertex, color)));
  // Unbinding keeps later element-buffer bindings from changing this vertex array.
  glBindVertexArray(0);

  // One white texel lets untextured draws share the textured program: multiplying by 1 leaves the
  // vertex colour unchanged.
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_texture_);
  glBindTexture(GL_TEXTURE_2D, white_texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // GL's default minifying filter expects mipmaps; with level 0 alone the texture would be
  // incomplete and would not sample as white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GLPaintResources::~GLPaintResources() {
  glDeleteTextures(1, &white_texture_);
  glDeleteBuffers(1, &immediate_indices_);
  glDeleteBuffers(1, &immediate_vertices_);
  glDeleteVertexArrays(1, &immediate_vao_);
  glDeleteVertexArrays(1, &empty_vao_);
  glDeleteProgram(immediate_program_);
  glDeleteProgram(picture_program_);
}

// The rectangle is flipped for GL: in a window 800 high, y 30 and height 700 give a viewport
// starting at 800 - 30 - 700 = 70.
void GLPaintResources::DrawPicture(GLuint texture, const PixelRect& rect, uint32_t window_width,
                                   uint32_t window_height) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // A clear obeys the scissor box and the colour mask, so state left by earlier drawing could keep
  // parts of the window from turning black.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glViewport(0, 0, static_cast<GLsizei>(window_width), static_cast<GLsizei>(window_height));
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // With no area for the picture the window simply stays black.
  if (rect.width <= 0 || rect.height <= 0) {
    return;
  }
  // GL counts window rows from the bottom.
  glViewport(rect.x, static_cast<GLint>(window_height) - rect.y - rect.height, rect.width,
             rect.height);
  glUseProgram(picture_program_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  // A sampler object bound to the unit would override the texture's own filtering and wrapping.
  glBindSampler(0, 0);
  glBindVertexArray(empty_vao_);
  // Vertex ids 0 to 3 give the corners (0,0), (1,0), (0,1) and (1,1), which the strip joins into
  // two triangles filling the viewport.
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glBindVertexArray(0);
  CheckGLErrors("picture draw");
}

// Both coordinate sizes must be non-zero, as they are divisors here. An area 1280 units wide on
// 2560 pixels gives scale_x_ = 2.
void GLPaintResources::BeginImmediate(float coordinate_width, float coordinate_height,
                                      uint32_t pixel_width, uint32_t pixel_height) {
  scale_x_ = float(pixel_width) / coordinate_width;
  scale_y_ = float(pixel_height) / coordinate_height;
  pixel_height_ = pixel_height;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, static_cast<GLsizei>(pixel_width), static_cast<GLsizei>(pixel_height));
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Colour uses ordinary alpha blending, while alpha accumulates separately: source 0.5 over an
  // opaque window gives 0.5 + 1 * 0.5 = 1, so the window stays opaque.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glUseProgram(immediate_program_);
  // Coordinates from the top-left corner to clip space.
  glUniform4f(immediate_projection_, 2.0f / coordinate_width, -2.0f / coordinate_height, -1.0f,
              1.0f);
  glActiveTexture(GL_TEXTURE0);
  glBindSampler(0, 0);
  glBindVertexArray(immediate_vao_);
}

void GLPaintResources::UploadImmediateBatch(const ui::ImmediateDrawBatch& batch) {
  // The array-buffer binding is not part of the vertex array's state: without this the
  // upload would go into whichever buffer the title's device left bound.
  glBindBuffer(GL_ARRAY_BUFFER, immediate_vertices_);
  // This binding does belong to the vertex array, so the call must come after BeginImmediate has
  // bound the right one.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, immediate_indices_);
  // Each upload replaces the whole contents of both buffers, so a batch's draws must be issued
  // before the next batch is uploaded.
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(batch.vertex_count * sizeof(ui::ImmediateVertex)),
               batch.vertices, GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(batch.index_count * sizeof(uint16_t)), batch.indices,
               GL_STREAM_DRAW);
}

void GLPaintResources::DrawImmediate(const ui::ImmediateDraw& draw, GLuint texture) {
  if (draw.scissor) {
    // Edges round outwards so partly covered pixels stay visible: at scale 1.5, left 3 becomes
    // floor(4.5) = 4 and right 7 becomes ceil(10.5) = 11, a box 7 pixels wide.
    const float left = std::floor(std::max(draw.scissor_left, 0.0f) * scale_x_);
    const float top = std::floor(std::max(draw.scissor_top, 0.0f) * scale_y_);
    const float right = std::ceil(draw.scissor_right * scale_x_);
    const float bottom = std::ceil(draw.scissor_bottom * scale_y_);
    // An empty box would show nothing, and GL rejects a negative width or height.
    if (right <= left || bottom <= top) {
      return;
    }
    glEnable(GL_SCISSOR_TEST);
    // The box's lower edge becomes its GL origin: with height 720, top 100 and bottom 300, y is
    // 420 and the height 200.
    glScissor(static_cast<GLint>(left), static_cast<GLint>(float(pixel_height_) - bottom),
              static_cast<GLsizei>(right - left), static_cast<GLsizei>(bottom - top));
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  glBindTexture(GL_TEXTURE_2D, texture != 0 ? texture : white_texture_);
  // The offset counts indices but GL takes bytes into the bound index buffer: index 6 starts at
  // byte 12.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(draw.index_count), GL_UNSIGNED_SHORT,
                 reinterpret_cast<const void*>(size_t(draw.index_offset) * sizeof(uint16_t)));
  CheckGLErrors("overlay draw");
}

void GLPaintResources::EndImmediate() {
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}

}  // namespace kiln::gpu::gl
