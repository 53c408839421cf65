// Vertex declarations, shaders, the stream source and quad-list draws.
#include <bit>
#include <optional>

#include "console/gfx/device.h"
#include "console/gfx/objects.h"
#include "kiln/logging/logging.h"

namespace console::gfx {
namespace {

// These numbers are a contract with the shader sources: an input declared at another location does
// not receive the element.
std::optional<uint32_t> LocationOf(uint8_t usage) {
  switch (usage) {
    case kUsagePosition:
      return 0;
    case kUsageTextureCoord:
      return 1;
    case kUsageColor:
      return 2;
    default:
      return std::nullopt;
  }
}

// The type code is matched as a whole word, so only elements of two or four floats pass.
std::optional<kiln::gpu::VertexFormat> FormatOf(uint32_t type) {
  switch (type) {
    case kDeclarationTypeFloat2:
      return kiln::gpu::VertexFormat::kFloat2;
    case kDeclarationTypeFloat4:
      return kiln::gpu::VertexFormat::kFloat4;
    default:
      return std::nullopt;
  }
}

// Sends the groups of four constants the title marked, and clears their marks.
void SendVertexConstants(Device* device, kiln::gpu::Device* backend) {
  constexpr uint32_t kGroups = kVertexConstantCount / 4;
  // Drops marks above the last group, which would index past vertex_constants. The shift needs
  // kGroups below 32, that is, fewer than 128 constants.
  uint32_t dirty = device->vertex_constants_dirty & ((1u << kGroups) - 1);
  device->vertex_constants_dirty = 0;
  while (dirty != 0) {
    const uint32_t group = static_cast<uint32_t>(std::countr_zero(dirty));
    // Clears the lowest set bit. With dirty 0b1010, the first pass sends group 1 and leaves
    // 0b1000, and the second sends group 3 and ends the loop.
    dirty &= dirty - 1;
    // The four rows of a group lie end to end, so 16 floats from its first row cover it; group 3
    // starts at constant 12.
    backend->SetVertexConstants(
        group * 4, std::span<const float>(&device->vertex_constants[group * 4][0], 16));
  }
}

}  // namespace

VertexDeclaration* CreateVertexDeclaration(Device* device, const VertexElement* elements) {
  if (elements == nullptr) {
    KILN_LOG_ERROR(detail::GfxLog(), "CreateVertexDeclaration: no elements");
    return nullptr;
  }
  kiln::gpu::VertexLayout layout;
  for (uint32_t i = 0;; ++i) {
    const VertexElement& element = elements[i];
    // The end marker is looked for before the limit is tested, so a list of exactly
    // kMaxVertexAttributes elements followed by its end is accepted. A longer list is refused
    // before an attribute is written beyond the limit.
    if (element.stream == kDeclarationEndStream && element.type == kDeclarationEndType) {
      break;
    }
    if (i == kiln::gpu::kMaxVertexAttributes) {
      KILN_LOG_ERROR(detail::GfxLog(), "CreateVertexDeclaration: no end within {} elements",
                     kiln::gpu::kMaxVertexAttributes);
      return nullptr;
    }
    std::optional<uint32_t> location = LocationOf(element.usage);
    std::optional<kiln::gpu::VertexFormat> format = FormatOf(element.type);
    if (element.stream != 0 || element.method != 0 || element.usage_index != 0 || !location ||
        !format) {
      KILN_LOG_ERROR(detail::GfxLog(),
                     "CreateVertexDeclaration: element {} (stream {}, type {:08X}, method {}, "
                     "usage {}, index {}) is not one the device reads",
                     i, element.stream, element.type, element.method, element.usage,
                     element.usage_index);
      return nullptr;
    }
    layout.attributes[layout.attribute_count++] =
        kiln::gpu::VertexAttribute{*location, *format, element.offset};
  }
  // The object keeps its own copy of the layout, so the title's element list need not outlive this
  // call.
  return new VertexDeclaration(device->state().backend, layout);
}

VertexShader* CreateVertexShader(Device* device, const char* source) {
  if (source == nullptr) {
    KILN_LOG_ERROR(detail::GfxLog(), "CreateVertexShader: no source");
    return nullptr;
  }
  // An id of 0 has two meanings. Without a backend the shader object is still made and carries 0,
  // so the title can go on; with one, 0 from CreateShader is a failure and the caller gets null.
  kiln::gpu::ResourceId id = 0;
  if (kiln::gpu::Device* backend = detail::BackendOf(device)) {
    id = backend->CreateShader(kiln::gpu::ShaderStage::kVertex, source);
    if (id == 0) {
      return nullptr;
    }
  }
  return new VertexShader(device->state().backend, id);
}

PixelShader* CreatePixelShader(Device* device, const char* source) {
  if (source == nullptr) {
    KILN_LOG_ERROR(detail::GfxLog(), "CreatePixelShader: no source");
    return nullptr;
  }
  // Stays 0 when there is no backend, by the same rule as in CreateVertexShader.
  kiln::gpu::ResourceId id = 0;
  if (kiln::gpu::Device* backend = detail::BackendOf(device)) {
    id = backend->CreateShader(kiln::gpu::ShaderStage::kPixel, source);
    if (id == 0) {
      return nullptr;
    }
  }
  return new PixelShader(device->state().backend, id);
}

void SetVertexDeclaration(Device* device, VertexDeclaration* declaration) {
  // Null is accepted here and in the two shader setters below; DrawVertices then refuses to draw
  // until something is bound again.
  device->state().declaration.Reset(declaration);
}

void SetVertexShader(Device* device, VertexShader* shader) {
  device->state().vertex_shader.Reset(shader);
}

void SetPixelShader(Device* device, PixelShader* shader) {
  device->state().pixel_shader.Reset(shader);
}

void SetStreamSource(Device* device, uint32_t stream, VertexBuffer* buffer, uint32_t offset,
                     uint32_t stride) {
  if (stream != 0) {
    KILN_LOG_ERROR(detail::GfxLog(), "SetStreamSource: there is only stream 0, not {}", stream);
    return;
  }
  detail::DeviceState& state = device->state();
  // The binding keeps the buffer alive while it is set. Offset and stride are stored unchecked,
  // because whether they fit depends on the vertices drawn; DrawVertices tests the range.
  state.stream.Reset(buffer);
  state.stream_offset = offset;
  state.stream_stride = stride;
}

void DrawVertices(Device* device, uint32_t primitive_type, uint32_t first_vertex,
                  uint32_t vertex_count) {
  detail::DeviceState& state = device->state();
  if (primitive_type != kPrimitiveQuadList) {
    KILN_LOG_ERROR(detail::GfxLog(), "DrawVertices: primitive type {} is not a quad list",
                   primitive_type);
    return;
  }
  // Rounds down: 10 vertices make 2 quads and the last 2 are left out. Fewer than 4 return
  // quietly, before the bindings are checked.
  const uint32_t quads = vertex_count / 4;
  if (quads == 0) {
    return;
  }
  VertexBuffer* buffer = state.stream.get();
  VertexDeclaration* declaration = state.declaration.get();
  // A stride of 0, the initial value, counts as no stream set. The texture is not tested, as a
  // draw may go without one.
  if (buffer == nullptr || declaration == nullptr || state.vertex_shader.get() == nullptr ||
      state.pixel_shader.get() == nullptr || state.stream_stride == 0) {
    KILN_LOG_ERROR(detail::GfxLog(),
                   "DrawVertices: a stream, a declaration and both shaders must be set");
    return;
  }
  // The byte just past the last whole quad. With offset 16, first vertex 4, 2 quads and stride 24
  // it is 16 + (4 + 8) * 24 = 304, so a buffer of 304 bytes passes and one of 303 is refused.
  const uint64_t end =
      state.stream_offset + (uint64_t(first_vertex) + uint64_t(quads) * 4) * state.stream_stride;
  if (end > buffer->length()) {
    KILN_LOG_ERROR(detail::GfxLog(),
                   "DrawVertices: {} vertices from {} read past the buffer's {} bytes", quads * 4,
                   first_vertex, buffer->length());
    return;
  }
  // Looked up only after the checks, so a bad draw is logged with or without a graphics system.
  kiln::gpu::Device* backend = detail::BackendOf(device);
  if (backend == nullptr) {
    return;
  }
  // Both sends must come before DrawQuads, or the draw would use old vertices and constants. They
  // also come after every refusal, so a rejected draw leaves the dirty marks for the next one. The
  // cast loses nothing, as `end` is at most the buffer's 32-bit length.
  buffer->SendWritten(static_cast<uint32_t>(end));
  SendVertexConstants(device, backend);

  kiln::gpu::QuadDraw draw;
  draw.target = state.render_target.get()->backend_id();
  draw.vertex_shader = state.vertex_shader.get()->backend_id();
  draw.pixel_shader = state.pixel_shader.get()->backend_id();
  draw.vertex_buffer = buffer->backend_id();
  // The offset is in bytes and first_vertex in vertices; they travel separately, and the range
  // check above has already combined them.
  draw.buffer_offset = state.stream_offset;
  draw.stride = state.stream_stride;
  draw.layout = declaration->layout();
  draw.first_vertex = first_vertex;
  draw.quad_count = quads;
  draw.blend = state.blend;
  draw.color_write_mask = state.render_states.color_write_mask;
  // Id 0 tells the backend that no texture is bound.
  draw.texture = state.texture.get() != nullptr ? state.texture.get()->backend_id() : 0;
  draw.sampler = state.sampler;
  backend->DrawQuads(draw);
}

}  // namespace console::gfx
