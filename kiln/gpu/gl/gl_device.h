// The gl drawing device: render targets as framebuffers, textures, vertex buffers and
// shader pairs linked on first use; quad lists drawn as triangles from one static index
// buffer. It holds the presenter's context on its thread from creation to destruction.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <variant>

#include <glad/gl.h>

#include "kiln/gpu/device.h"
#include "kiln/gpu/graphics_system.h"
#include "kiln/gpu/screenshot_schedule.h"

namespace kiln::gpu::gl {

class GLPresenter;

class GLDevice final : public Device {
 public:
  // Null (logged) when the presenter's context cannot be had on this thread.
  static std::unique_ptr<GLDevice> Create(GLPresenter& presenter,
                                          const DeviceParameters& parameters,
                                          ScreenshotSchedule screenshots);
  ~GLDevice() override;

  ResourceId back_buffer() const override { return back_buffer_; }
  ResourceId CreateRenderTarget(uint32_t width, uint32_t height, uint32_t samples) override;
  ResourceId CreateTexture(uint32_t width, uint32_t height) override;
  ResourceId CreateVertexBuffer(uint32_t size) override;
  ResourceId CreateShader(ShaderStage stage, std::string_view source) override;
  void Release(ResourceId resource) override;
  void UpdateTexture(ResourceId texture, std::span<const uint8_t> rgba) override;
  void UpdateVertexBuffer(ResourceId buffer, uint32_t offset,
                          std::span<const uint8_t> bytes) override;
  void SetVertexConstants(uint32_t first, std::span<const float> values) override;
  void Clear(ResourceId target, const Color& color) override;
  void Resolve(ResourceId target, ResourceId texture) override;
  void DrawQuads(const QuadDraw& draw) override;
  void Present(uint64_t frame) override;
  uint32_t refresh_rate_hz() const override;
  Image ReadTexture(ResourceId texture) override;

 private:
  struct RenderTarget {
    GLuint framebuffer;
    GLuint renderbuffer;
    uint32_t width;
    uint32_t height;
  };
  struct Texture {
    GLuint texture;
    GLuint framebuffer;  // made when the texture is first resolved into
    uint32_t width;
    uint32_t height;
  };
  struct VertexBuffer {
    GLuint buffer;
    uint32_t size;
  };
  struct Shader {
    ShaderStage stage;
    GLuint shader;
  };
  using Resource = std::variant<RenderTarget, Texture, VertexBuffer, Shader>;
  struct Program {
    GLuint program = 0;  // 0 when the pair does not link
    GLint constants = -1;
    GLint pixel_to_clip = -1;
    uint64_t constants_serial = 0;
  };

  GLDevice(GLPresenter& presenter, ScreenshotSchedule screenshots);
  bool Initialize(const DeviceParameters& parameters);
  ResourceId Add(Resource resource);
  void Destroy(ResourceId id, Resource& resource);
  template <typename T>
  T* Find(ResourceId id, const char* what);
  Program* ProgramFor(ResourceId vertex_shader, ResourceId pixel_shader);
  GLuint SamplerFor(const SamplerState& state);
  GLuint TextureFramebuffer(Texture& texture);
  Image ReadPixels(Texture& texture);
  void SaveScreenshot(uint64_t frame, const std::filesystem::path& path);

  GLPresenter& presenter_;
  ScreenshotSchedule screenshots_;
  std::unordered_map<ResourceId, Resource> resources_;
  ResourceId next_id_ = 1;
  std::map<std::pair<ResourceId, ResourceId>, Program> programs_;
  std::array<GLuint, 16> samplers_{};
  std::array<float, kVertexConstantCount * 4> constants_{};
  uint64_t constants_serial_ = 1;
  GLint max_samples_ = 1;
  GLuint vertex_array_ = 0;
  GLuint quad_indices_ = 0;
  ResourceId back_buffer_ = 0;
  // The back buffer's resolved copy, which the window shows and screenshots read.
  ResourceId present_texture_ = 0;
};

}  // namespace kiln::gpu::gl
