// The drawing device a graphics system gives the console graphics layer: render targets,
// textures, vertex buffers, shaders and quad-list draws with their whole state, and the
// present. One device at a time; it is made on the thread that draws and used only there.
//
// Shaders are GLSL 3.30 core sources. What the device supplies to them:
//   vertex inputs  layout(location = 0) position, 1 texture coordinate, 2 colour;
//   uniform vec4 vertex_constants[16]   the vertex constants (SetVertexConstants);
//   uniform vec4 pixel_to_clip          maps a pixel position p on the bound target to
//                                       clip space: p * pixel_to_clip.xy + pixel_to_clip.zw;
//   uniform sampler2D texture0          the bound texture.
// Pixel positions run from the target's top-left corner, one unit per pixel; texture
// coordinate (0, 0) is a texture's top-left corner.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "kiln/gpu/image_file.h"

namespace kiln::gpu {

constexpr uint32_t kVertexConstantCount = 16;

// Names a resource of the device; 0 is none.
using ResourceId = uint32_t;

enum class BlendFactor : uint8_t { kZero, kOne, kSourceAlpha, kOneMinusSourceAlpha };
enum class BlendOperation : uint8_t { kAdd };

struct BlendState {
  BlendFactor color_source = BlendFactor::kOne;
  BlendOperation color_operation = BlendOperation::kAdd;
  BlendFactor color_destination = BlendFactor::kZero;
  BlendFactor alpha_source = BlendFactor::kOne;
  BlendOperation alpha_operation = BlendOperation::kAdd;
  BlendFactor alpha_destination = BlendFactor::kZero;

  bool operator==(const BlendState&) const = default;
};

enum class TextureFilter : uint8_t { kPoint, kLinear };
enum class TextureAddress : uint8_t { kWrap, kClamp };

struct SamplerState {
  TextureFilter mag_filter = TextureFilter::kPoint;
  TextureFilter min_filter = TextureFilter::kPoint;
  TextureAddress address_u = TextureAddress::kWrap;
  TextureAddress address_v = TextureAddress::kWrap;

  bool operator==(const SamplerState&) const = default;
};

// Bits of DrawState::color_write_mask.
constexpr uint8_t kColorWriteRed = 1;
constexpr uint8_t kColorWriteGreen = 2;
constexpr uint8_t kColorWriteBlue = 4;
constexpr uint8_t kColorWriteAlpha = 8;
constexpr uint8_t kColorWriteAll = 15;

enum class VertexFormat : uint8_t { kFloat2, kFloat4 };

struct VertexAttribute {
  uint32_t location = 0;
  VertexFormat format = VertexFormat::kFloat2;
  uint32_t offset = 0;

  bool operator==(const VertexAttribute&) const = default;
};

constexpr uint32_t kMaxVertexAttributes = 8;

struct VertexLayout {
  std::array<VertexAttribute, kMaxVertexAttributes> attributes{};
  uint32_t attribute_count = 0;

  bool operator==(const VertexLayout&) const = default;
};

// One draw of a quad list: every four vertices make one quad, drawn as two triangles
// (0, 1, 2) and (0, 2, 3). Depth and culling are never used.
struct QuadDraw {
  ResourceId target = 0;
  ResourceId vertex_shader = 0;
  ResourceId pixel_shader = 0;
  ResourceId vertex_buffer = 0;
  uint32_t buffer_offset = 0;
  uint32_t stride = 0;
  VertexLayout layout;
  uint32_t first_vertex = 0;
  uint32_t quad_count = 0;
  BlendState blend;
  uint8_t color_write_mask = kColorWriteAll;
  ResourceId texture = 0;
  SamplerState sampler;
};

enum class ShaderStage : uint8_t { kVertex, kPixel };

// Colour as four floats from 0 to 1: red, green, blue, alpha.
using Color = std::array<float, 4>;

class Device {
 public:
  virtual ~Device() = default;

  // The picture Present shows, made with the device.
  virtual ResourceId back_buffer() const = 0;

  // Each returns 0 (logged) on failure. `samples` is 1 for no multisampling.
  virtual ResourceId CreateRenderTarget(uint32_t width, uint32_t height, uint32_t samples) = 0;
  virtual ResourceId CreateTexture(uint32_t width, uint32_t height) = 0;
  virtual ResourceId CreateVertexBuffer(uint32_t size) = 0;
  virtual ResourceId CreateShader(ShaderStage stage, std::string_view source) = 0;
  virtual void Release(ResourceId resource) = 0;

  // Whole-texture upload: width x height pixels of red, green, blue, alpha bytes.
  virtual void UpdateTexture(ResourceId texture, std::span<const uint8_t> rgba) = 0;
  virtual void UpdateVertexBuffer(ResourceId buffer, uint32_t offset,
                                  std::span<const uint8_t> bytes) = 0;
  // Four floats per constant, from constant `first` on.
  virtual void SetVertexConstants(uint32_t first, std::span<const float> values) = 0;

  virtual void Clear(ResourceId target, const Color& color) = 0;
  // Copies the target's picture into the texture (the part both cover).
  virtual void Resolve(ResourceId target, ResourceId texture) = 0;
  virtual void DrawQuads(const QuadDraw& draw) = 0;

  // Shows the back buffer in the window; `frame` counts presented frames from 1 (the
  // screenshot schedule goes by it). The refresh rate is what the caller paces to.
  virtual void Present(uint64_t frame) = 0;
  virtual uint32_t refresh_rate_hz() const = 0;

  // The texture's pixels as stored, alpha included (screenshots are opaque instead, as the
  // window shows them): for checking what was drawn into a target and resolved into the
  // texture. Empty when the texture is unknown or the device keeps no pixels.
  virtual Image ReadTexture(ResourceId /*texture*/) { return {}; }
};

}  // namespace kiln::gpu
