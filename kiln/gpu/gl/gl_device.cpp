/*
 * Turns the drawing interface's resources and quad draws into OpenGL calls. Resources sit in one
 * map under numeric ids; a method looks its ids up, checks sizes and ranges, and logs and gives up
 * when a required one is wrong. Draws go into renderbuffers, which must be resolved into a texture
 * before they can be shown or read, as Present does for the back buffer. Linked programs, samplers
 * and texture framebuffers are made on first need and kept. GL state outlives each call, so
 * methods set the state they depend on, and the context must stay current throughout.
 */
#include "kiln/gpu/gl/gl_device.h"

#include <algorithm>
#include <vector>

#include "kiln/gpu/gl/gl_error_check.h"
#include "kiln/gpu/gl/gl_presenter.h"
#include "kiln/gpu/gl/gl_program.h"
#include "kiln/gpu/image_file.h"
#include "kiln/logging/logging.h"
#include "kiln/run_end/run_outputs.h"

namespace kiln::gpu::gl {
namespace {

// Quads of the static index buffer: 16-bit indices reach 65536 vertices; longer draws go
// in pieces with a base vertex.
constexpr uint32_t kIndexedQuads = 16384;
// Bounds render targets and textures alike. The largest RGBA8 picture is 8192 x 8192 x 4 =
// 268435456 bytes, so the byte count of an accepted size fits in 32 bits.
constexpr uint32_t kMaxTargetSide = 8192;

GLenum BlendFactorOf(BlendFactor factor) {
  switch (factor) {
    case BlendFactor::kZero:
      return GL_ZERO;
    case BlendFactor::kOne:
      return GL_ONE;
    case BlendFactor::kSourceAlpha:
      return GL_SRC_ALPHA;
    case BlendFactor::kOneMinusSourceAlpha:
      return GL_ONE_MINUS_SRC_ALPHA;
  }
  return GL_ONE;
}

GLenum BlendOperationOf(BlendOperation) {
  return GL_FUNC_ADD;
}

// Two floats take 8 bytes; any other format counts as four floats, 16 bytes. FormatComponents must
// agree with this, because DrawQuads checks the stride with one and describes the attribute to GL
// with the other.
uint32_t FormatBytes(VertexFormat format) {
  return format == VertexFormat::kFloat2 ? 8 : 16;
}

GLint FormatComponents(VertexFormat format) {
  return format == VertexFormat::kFloat2 ? 2 : 4;
}

bool SizeAllowed(uint32_t width, uint32_t height) {
  return width > 0 && height > 0 && width <= kMaxTargetSide && height <= kMaxTargetSide;
}

}  // namespace

// The context is acquired before the device exists, because the destructor releases it. A failed
// acquire leaves nothing to give back, while a failed Initialize destroys the device, which
// deletes what was made and releases the context. The device keeps a reference to the presenter,
// which must outlive it.
std::unique_ptr<GLDevice> GLDevice::Create(GLPresenter& presenter,
                                           const DeviceParameters& parameters,
                                           ScreenshotSchedule screenshots) {
  if (!presenter.AcquireContext()) {
    return nullptr;
  }
  std::unique_ptr<GLDevice> device(new GLDevice(presenter, std::move(screenshots)));
  if (!device->Initialize(parameters)) {
    return nullptr;
  }
  return device;
}

GLDevice::GLDevice(GLPresenter& presenter, ScreenshotSchedule screenshots)
    : presenter_(presenter), screenshots_(std::move(screenshots)) {}

bool GLDevice::Initialize(const DeviceParameters& parameters) {
  // Read before the back buffer is made, since CreateRenderTarget lowers its sample count to this
  // limit.
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples_);
  glGenVertexArrays(1, &vertex_array_);
  glBindVertexArray(vertex_array_);
  // A quad's corners 0 1 2 3 become the triangles 0 1 2 and 0 2 3, so the second quad gives 4 5 6
  // 4 6 7. The last quad starts at 16383 x 4 = 65532 and ends at 65535, the highest 16-bit index.
  std::vector<uint16_t> indices;
  indices.reserve(kIndexedQuads * 6);
  for (uint32_t quad = 0; quad < kIndexedQuads; ++quad) {
    const auto v = static_cast<uint16_t>(quad * 4);
    for (uint16_t corner : {0, 1, 2, 0, 2, 3}) {
      indices.push_back(static_cast<uint16_t>(v + corner));
    }
  }
  glGenBuffers(1, &quad_indices_);
  // The element buffer binding belongs to the vertex array, which keeps it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quad_indices_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(),
               GL_STATIC_DRAW);
  glBindVertexArray(0);

  // Both get the same size, so the resolve in Present covers the whole picture.
  back_buffer_ = CreateRenderTarget(parameters.back_buffer_width, parameters.back_buffer_height,
                                    parameters.back_buffer_samples);
  present_texture_ = CreateTexture(parameters.back_buffer_width, parameters.back_buffer_height);
  if (back_buffer_ == 0 || present_texture_ == 0) {
    return false;
  }
  // The window shows the picture scaled, so it is filtered.
  glBindTexture(GL_TEXTURE_2D, std::get<Texture>(resources_.at(present_texture_)).texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // New renderbuffer storage has undefined contents, so the back buffer starts as transparent
  // black.
  Clear(back_buffer_, {0.0f, 0.0f, 0.0f, 0.0f});
  return true;
}

// GL objects can be deleted only while the context is current, so it is released last. Destroy
// leaves resources_ itself alone, which keeps this loop's iteration valid.
GLDevice::~GLDevice() {
  for (auto& [id, resource] : resources_) {
    Destroy(id, resource);
  }
  for (auto& [pair, program] : programs_) {
    glDeleteProgram(program.program);
  }
  for (GLuint sampler : samplers_) {
    if (sampler != 0) {
      glDeleteSamplers(1, &sampler);
    }
  }
  glDeleteBuffers(1, &quad_indices_);
  glDeleteVertexArrays(1, &vertex_array_);
  presenter_.ReleaseContext();
}

// Ids count up from 1 and are not handed out again after Release. That leaves 0 to mean failure or
// no resource, and lets Find report a stale id instead of reaching a newer resource.
ResourceId GLDevice::Add(Resource resource) {
  ResourceId id = next_id_++;
  resources_.emplace(id, std::move(resource));
  return id;
}

// An unknown id, 0 included, and an id of another kind both log and give null, so a caller with an
// optional resource tests for 0 first. The pointer stays good while other resources are added,
// until this one is erased.
template <typename T>
T* GLDevice::Find(ResourceId id, const char* what) {
  auto it = resources_.find(id);
  T* found = it != resources_.end() ? std::get_if<T>(&it->second) : nullptr;
  if (found == nullptr) {
    KILN_LOG_ERROR(GlLog(), "Resource {} is not a {}", id, what);
  }
  return found;
}

// A sample count above the driver's limit is lowered with a warning, not refused: 8 asked with a
// limit of 4 gives 4. Zero samples or a size outside the bounds gives id 0.
ResourceId GLDevice::CreateRenderTarget(uint32_t width, uint32_t height, uint32_t samples) {
  if (!SizeAllowed(width, height) || samples == 0) {
    KILN_LOG_ERROR(GlLog(), "No render target of {} x {} with {} samples", width, height, samples);
    return 0;
  }
  if (samples > static_cast<uint32_t>(max_samples_)) {
    KILN_LOG_WARN(GlLog(), "{} samples asked, the driver offers {}", samples, max_samples_);
    samples = static_cast<uint32_t>(max_samples_);
  }
  RenderTarget target{0, 0, width, height};
  glGenRenderbuffers(1, &target.renderbuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, target.renderbuffer);
  // One sample is passed as 0, which GL takes as single-sampled storage; a nonzero count asks for
  // multisampled storage.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? GLsizei(samples) : 0, GL_RGBA8,
                                   GLsizei(width), GLsizei(height));
  glGenFramebuffers(1, &target.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                            target.renderbuffer);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    KILN_LOG_ERROR(GlLog(), "Render target of {} x {} is incomplete", width, height);
    // No map entry holds these names yet, so they would leak if they were not deleted here.
    glDeleteFramebuffers(1, &target.framebuffer);
    glDeleteRenderbuffers(1, &target.renderbuffer);
    return 0;
  }
  return Add(target);
}

ResourceId GLDevice::CreateTexture(uint32_t width, uint32_t height) {
  if (!SizeAllowed(width, height)) {
    KILN_LOG_ERROR(GlLog(), "No texture of {} x {}", width, height);
    return 0;
  }
  Texture texture{0, 0, width, height};
  glGenTextures(1, &texture.texture);
  glBindTexture(GL_TEXTURE_2D, texture.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(width), GLsizei(height), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, nullptr);
  // Only level 0 exists. GL's default minifying filter reads mipmaps, and under it the texture
  // would be incomplete without this limit.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  return Add(texture);
}

ResourceId GLDevice::CreateVertexBuffer(uint32_t size) {
  if (size == 0) {
    KILN_LOG_ERROR(GlLog(), "No vertex buffer of 0 bytes");
    return 0;
  }
  VertexBuffer buffer{0, size};
  glGenBuffers(1, &buffer.buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer.buffer);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size), nullptr, GL_DYNAMIC_DRAW);
  return Add(buffer);
}

// A shader that does not compile gets no id. The compiled object is kept after linking, as it may
// be paired with several others.
ResourceId GLDevice::CreateShader(ShaderStage stage, std::string_view source) {
  GLuint shader =
      CompileShader(stage == ShaderStage::kVertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, source);
  return shader != 0 ? Add(Shader{stage, shader}) : 0;
}

// An id that is unknown or already released is ignored without a log.
void GLDevice::Release(ResourceId id) {
  if (id == back_buffer_ || id == present_texture_) {
    KILN_LOG_ERROR(GlLog(), "The back buffer lives as long as the device");
    return;
  }
  auto it = resources_.find(id);
  if (it != resources_.end()) {
    Destroy(id, it->second);
    resources_.erase(it);
  }
}

// Deletes the GL objects only; removing the map entry is left to the caller.
void GLDevice::Destroy(ResourceId id, Resource& resource) {
  if (auto* target = std::get_if<RenderTarget>(&resource)) {
    glDeleteFramebuffers(1, &target->framebuffer);
    glDeleteRenderbuffers(1, &target->renderbuffer);
  } else if (auto* texture = std::get_if<Texture>(&resource)) {
    if (texture->framebuffer != 0) {
      glDeleteFramebuffers(1, &texture->framebuffer);
    }
    glDeleteTextures(1, &texture->texture);
  } else if (auto* buffer = std::get_if<VertexBuffer>(&resource)) {
    glDeleteBuffers(1, &buffer->buffer);
  } else if (auto* shader = std::get_if<Shader>(&resource)) {
    glDeleteShader(shader->shader);
    // Programs are keyed by their shader ids, so destroying shader 3 drops both (3, 4) and (3, 5).
    // A pair that failed to link has program 0, which glDeleteProgram ignores.
    std::erase_if(programs_, [id](const auto& entry) {
      bool uses = entry.first.first == id || entry.first.second == id;
      if (uses) {
        glDeleteProgram(entry.second.program);
      }
      return uses;
    });
  }
}

void GLDevice::UpdateTexture(ResourceId id, std::span<const uint8_t> rgba) {
  Texture* texture = Find<Texture>(id, "texture");
  if (texture == nullptr) {
    return;
  }
  // The data must replace the whole texture: one of 64 x 32 takes exactly 8192 bytes.
  if (rgba.size() != size_t(texture->width) * texture->height * 4) {
    KILN_LOG_ERROR(GlLog(), "Texture {} is {} x {}; {} bytes do not fill it", id, texture->width,
                   texture->height, rgba.size());
    return;
  }
  glBindTexture(GL_TEXTURE_2D, texture->texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(texture->width), GLsizei(texture->height),
                  GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

void GLDevice::UpdateVertexBuffer(ResourceId id, uint32_t offset, std::span<const uint8_t> bytes) {
  VertexBuffer* buffer = Find<VertexBuffer>(id, "vertex buffer");
  if (buffer == nullptr) {
    return;
  }
  // The sum is taken in 64 bits. In 32 bits an offset of 4294967280 plus 32 bytes would wrap to 16
  // and pass.
  if (uint64_t(offset) + bytes.size() > buffer->size) {
    KILN_LOG_ERROR(GlLog(), "Vertex buffer {} of {} bytes has no room for {} at {}", id,
                   buffer->size, bytes.size(), offset);
    return;
  }
  glBindBuffer(GL_ARRAY_BUFFER, buffer->buffer);
  glBufferSubData(GL_ARRAY_BUFFER, GLintptr(offset), GLsizeiptr(bytes.size()), bytes.data());
}

// `first` counts groups of four floats: 2 with 8 values fills floats 8 to 15. Nothing goes to GL
// here; the raised serial makes each program upload the whole array at its next draw.
void GLDevice::SetVertexConstants(uint32_t first, std::span<const float> values) {
  if (values.size() % 4 != 0 || uint64_t(first) * 4 + values.size() > constants_.size()) {
    KILN_LOG_ERROR(GlLog(), "Vertex constants {} and on: {} values do not fit", first,
                   values.size());
    return;
  }
  std::copy(values.begin(), values.end(), constants_.begin() + first * 4);
  ++constants_serial_;
}

void GLDevice::Clear(ResourceId id, const Color& color) {
  RenderTarget* target = Find<RenderTarget>(id, "render target");
  if (target == nullptr) {
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
  // glClear obeys the scissor test and the colour mask, and DrawQuads leaves the mask as its last
  // draw set it. Both are reset so that every pixel and channel is cleared.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(color[0], color[1], color[2], color[3]);
  glClear(GL_COLOR_BUFFER_BIT);
}

// Making the framebuffer also binds it for both drawing and reading, while a kept one changes no
// binding. Callers must order their own binds to allow for that.
GLuint GLDevice::TextureFramebuffer(Texture& texture) {
  if (texture.framebuffer == 0) {
    glGenFramebuffers(1, &texture.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, texture.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.texture, 0);
  }
  return texture.framebuffer;
}

void GLDevice::Resolve(ResourceId target_id, ResourceId texture_id) {
  RenderTarget* target = Find<RenderTarget>(target_id, "render target");
  Texture* texture = Find<Texture>(texture_id, "texture");
  if (target == nullptr || texture == nullptr) {
    return;
  }
  // Copies the shared corner unscaled: a 1280 x 720 target into a 640 x 480 texture gives 640 x
  // 480 pixels from 0, 0. GL refuses a multisampled blit between rectangles of different sizes, so
  // both use the same one.
  const GLint width = GLint(std::min(target->width, texture->width));
  const GLint height = GLint(std::min(target->height, texture->height));
  // The draw side comes first, because TextureFramebuffer may rebind both sides; a read
  // framebuffer bound earlier would be lost.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, TextureFramebuffer(*texture));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target->framebuffer);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Null means the pair cannot be drawn with. Wrong ids or stages are not remembered, so they are
// logged on each call. The result points into programs_ and stays valid until one of its shaders
// is destroyed.
GLDevice::Program* GLDevice::ProgramFor(ResourceId vertex_shader, ResourceId pixel_shader) {
  auto key = std::make_pair(vertex_shader, pixel_shader);
  auto it = programs_.find(key);
  if (it == programs_.end()) {
    Shader* vertex = Find<Shader>(vertex_shader, "shader");
    Shader* pixel = Find<Shader>(pixel_shader, "shader");
    if (vertex == nullptr || pixel == nullptr || vertex->stage != ShaderStage::kVertex ||
        pixel->stage != ShaderStage::kPixel) {
      KILN_LOG_ERROR(GlLog(), "Shaders {} and {} are no vertex and pixel shader pair",
                     vertex_shader, pixel_shader);
      return nullptr;
    }
    // A pair that does not link is remembered, so it is reported once.
    Program program;
    program.program = LinkProgram(vertex->shader, pixel->shader);
    if (program.program != 0) {
      // A uniform the linked program does not use gives -1, and GL ignores writes to that
      // location, so DrawQuads need not check.
      program.constants = glGetUniformLocation(program.program, "vertex_constants");
      program.pixel_to_clip = glGetUniformLocation(program.program, "pixel_to_clip");
      // glUniform1i writes to the program in use, so this one must be made current first. Unit 0
      // is where DrawQuads binds the texture and sampler.
      glUseProgram(program.program);
      glUniform1i(glGetUniformLocation(program.program, "texture0"), 0);
    }
    it = programs_.emplace(key, program).first;
  }
  return it->second.program != 0 ? &it->second : nullptr;
}

// Four two-way settings form an index from 0 to 15, one slot per combination: linear magnifying
// (1) and clamped u (4), with nearest minifying and repeated v, give 5. A slot holds 0 until its
// sampler is first wanted.
GLuint GLDevice::SamplerFor(const SamplerState& state) {
  const size_t index = (state.mag_filter == TextureFilter::kLinear ? 1 : 0) |
                       (state.min_filter == TextureFilter::kLinear ? 2 : 0) |
                       (state.address_u == TextureAddress::kClamp ? 4 : 0) |
                       (state.address_v == TextureAddress::kClamp ? 8 : 0);
  GLuint& sampler = samplers_[index];
  if (sampler == 0) {
    auto filter = [](TextureFilter f) {
      return f == TextureFilter::kLinear ? GL_LINEAR : GL_NEAREST;
    };
    auto wrap = [](TextureAddress a) {
      return a == TextureAddress::kClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    };
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, filter(state.mag_filter));
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, filter(state.min_filter));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap(state.address_u));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap(state.address_v));
  }
  return sampler;
}

void GLDevice::DrawQuads(const QuadDraw& draw) {
  if (draw.quad_count == 0) {
    return;
  }
  RenderTarget* target = Find<RenderTarget>(draw.target, "render target");
  VertexBuffer* buffer = Find<VertexBuffer>(draw.vertex_buffer, "vertex buffer");
  if (target == nullptr || buffer == nullptr) {
    return;
  }
  // An attribute must end within the stride: a kFloat2 at offset 16 needs at least 24 bytes. The
  // location limit matches the loop below that disables old attributes.
  for (uint32_t i = 0; i < draw.layout.attribute_count; ++i) {
    const VertexAttribute& attribute = draw.layout.attributes[i];
    if (attribute.offset + FormatBytes(attribute.format) > draw.stride ||
        attribute.location >= kMaxVertexAttributes) {
      KILN_LOG_ERROR(GlLog(), "Vertex attribute at {} does not fit a stride of {}",
                     attribute.offset, draw.stride);
      return;
    }
  }
  // Every vertex read must lie inside the buffer.
  const uint64_t end = draw.buffer_offset +
                       (uint64_t(draw.first_vertex) + uint64_t(draw.quad_count) * 4) * draw.stride;
  // With an offset of 64, first vertex 4, 2 quads and a stride of 24, the end is 64 + (4 + 8) x 24
  // = 352, so a buffer of 352 bytes is just large enough.
  if (end > buffer->size) {
    KILN_LOG_ERROR(GlLog(),
                   "Draw of {} quads from vertex {} reads past vertex buffer {} ({} bytes)",
                   draw.quad_count, draw.first_vertex, draw.vertex_buffer, buffer->size);
    return;
  }
  Program* program = ProgramFor(draw.vertex_shader, draw.pixel_shader);
  if (program == nullptr) {
    return;
  }
  // Name 0 makes the bind below remove the texture an earlier draw left on the unit.
  GLuint texture = 0;
  if (draw.texture != 0) {
    if (Texture* found = Find<Texture>(draw.texture, "texture")) {
      texture = found->texture;
    }
  }

  glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
  glViewport(0, 0, GLsizei(target->width), GLsizei(target->height));
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glUseProgram(program->program);
  // Uniform values belong to a program, so each one records the serial it last uploaded. Programs
  // start at 0 and the device at 1, which forces an upload on the first draw.
  if (program->constants_serial != constants_serial_) {
    glUniform4fv(program->constants, kVertexConstantCount, constants_.data());
    program->constants_serial = constants_serial_;
  }
  // Sent for each draw because it depends on the target's size. As a scale and an offset, it takes
  // x of 0, 640 and 1280 on a target 1280 wide to -1, 0 and 1. Y is not flipped, so pixel row 0
  // lands on GL's first row, the order ReadPixels relies on.
  glUniform4f(program->pixel_to_clip, 2.0f / float(target->width), 2.0f / float(target->height),
              -1.0f, -1.0f);
  // Blending stays on even for opaque draws, which a source factor of one and a destination factor
  // of zero express.
  glEnable(GL_BLEND);
  glBlendEquationSeparate(BlendOperationOf(draw.blend.color_operation),
                          BlendOperationOf(draw.blend.alpha_operation));
  glBlendFuncSeparate(
      BlendFactorOf(draw.blend.color_source), BlendFactorOf(draw.blend.color_destination),
      BlendFactorOf(draw.blend.alpha_source), BlendFactorOf(draw.blend.alpha_destination));
  glColorMask((draw.color_write_mask & kColorWriteRed) != 0,
              (draw.color_write_mask & kColorWriteGreen) != 0,
              (draw.color_write_mask & kColorWriteBlue) != 0,
              (draw.color_write_mask & kColorWriteAlpha) != 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  // A sampler object overrides the filter and wrapping stored in the texture, so one texture can
  // be drawn with different settings.
  glBindSampler(0, SamplerFor(draw.sampler));

  glBindVertexArray(vertex_array_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer->buffer);
  // The one vertex array serves every draw and remembers enabled attributes, so those of an
  // earlier layout are switched off before this layout's are set.
  for (uint32_t location = 0; location < kMaxVertexAttributes; ++location) {
    glDisableVertexAttribArray(location);
  }
  for (uint32_t i = 0; i < draw.layout.attribute_count; ++i) {
    const VertexAttribute& attribute = draw.layout.attributes[i];
    glEnableVertexAttribArray(attribute.location);
    // GL records the buffer bound to GL_ARRAY_BUFFER with each attribute, so that bind must come
    // first. The last argument is a byte offset into the buffer, not an address.
    glVertexAttribPointer(
        attribute.location, FormatComponents(attribute.format), GL_FLOAT, GL_FALSE,
        GLsizei(draw.stride),
        reinterpret_cast<const void*>(uintptr_t(draw.buffer_offset) + attribute.offset));
  }
  // A draw of 20000 quads takes two pieces: 16384 quads, then 3616 with the base vertex moved on
  // by 65536. Each piece reads the index buffer from its start.
  uint32_t quads_left = draw.quad_count;
  GLint base_vertex = GLint(draw.first_vertex);
  while (quads_left > 0) {
    const uint32_t quads = std::min(quads_left, kIndexedQuads);
    glDrawElementsBaseVertex(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_SHORT, nullptr,
                             base_vertex);
    base_vertex += GLint(quads * 4);
    quads_left -= quads;
  }
  // Unbound so that an element buffer bound elsewhere cannot replace the quad indices this vertex
  // array keeps.
  glBindVertexArray(0);
  CheckGLErrors("title quad draw");
}

// Reading into memory makes the caller wait until the GPU has finished drawing the texture.
Image GLDevice::ReadPixels(Texture& texture) {
  Image image{texture.width, texture.height,
              std::vector<uint8_t>(size_t(texture.width) * texture.height * 4)};
  glBindFramebuffer(GL_READ_FRAMEBUFFER, TextureFramebuffer(texture));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Rows come top row first: pixel row 0 is the top of the picture on every target.
  glReadPixels(0, 0, GLsizei(texture.width), GLsizei(texture.height), GL_RGBA, GL_UNSIGNED_BYTE,
               image.rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return image;
}

Image GLDevice::ReadTexture(ResourceId id) {
  Texture* texture = Find<Texture>(id, "texture");
  return texture != nullptr ? ReadPixels(*texture) : Image{};
}

// Either outcome is reported as a run output as well as logged, and a failed write does not stop
// the frame from being presented.
void GLDevice::SaveScreenshot(uint64_t frame, const std::filesystem::path& path) {
  Image picture = ReadPixels(std::get<Texture>(resources_.at(present_texture_)));
  // The window has no alpha: what it shows, and so the screenshot, is opaque wherever the
  // title cleared to transparent black.
  for (size_t alpha = 3; alpha < picture.rgba.size(); alpha += 4) {
    picture.rgba[alpha] = 0xFF;
  }
  std::string error;
  if (WritePngFile(path, picture.width, picture.height, picture.rgba, &error)) {
    KILN_LOG_INFO(GlLog(), "Screenshot of frame {} saved to {}", frame, path.string());
    OutputWritten(ScreenshotOutputName(frame, path));
  } else {
    KILN_LOG_ERROR(GlLog(), "Screenshot of frame {} not saved: {}", frame, error);
    OutputFailed(ScreenshotOutputName(frame, path), error);
  }
}

// The resolve comes first because the screenshot and the window both read the resolved copy, not
// the back buffer.
void GLDevice::Present(uint64_t frame) {
  Resolve(back_buffer_, present_texture_);
  if (auto it = screenshots_.find(frame); it != screenshots_.end()) {
    SaveScreenshot(frame, it->second);
  }
  const Texture& picture = std::get<Texture>(resources_.at(present_texture_));
  presenter_.PaintAndSwap(picture.texture, picture.width, picture.height);
}

uint32_t GLDevice::refresh_rate_hz() const {
  return presenter_.refresh_rate_hz();
}

}  // namespace kiln::gpu::gl
