// Our stand-in for the console graphics runtime: the device and every call the title
// draws with. All calls are made on the title's main thread. The device speaks to the
// runtime's graphics system; when there is none, every call succeeds and draws nothing,
// and Present still counts and paces frames.
//
// Resources are counted references: a Create call hands out one reference,
// GetRenderTarget adds one, ReleaseResource drops one. The device holds its own
// references on what is bound, so releasing a bound object is safe.
#pragma once

#include <cstdint>
#include <memory>

#include "console/gfx/gfx_types.h"
#include "kiln/gpu/device.h"

namespace console::gfx {

namespace detail {
struct DeviceState;
}

class Resource;
class Surface;
class Texture;
class VertexBuffer;
class VertexDeclaration;
class VertexShader;
class PixelShader;

constexpr uint32_t kVertexConstantCount = kiln::gpu::kVertexConstantCount;

class Device {
 public:
  explicit Device(std::unique_ptr<detail::DeviceState> state);
  // Releases what the device holds; resources still referenced draw nothing from then on.
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // The device's copy of the vertex constants, written straight by the title: four floats
  // per constant. After a write, set the bit of its group of four in the dirty word
  // (bit 0: constants 0 to 3); the next draw sends the dirty groups.
  float vertex_constants[kVertexConstantCount][4] = {};
  uint32_t vertex_constants_dirty = 0;

  // The library's own calls reach the rest through here.
  detail::DeviceState& state() { return *state_; }

 private:
  std::unique_ptr<detail::DeviceState> state_;
};

// Adapter 0, device type 1, no window, flags 0. The back buffer takes the block's size,
// format (kFormatArgb8) and multisample type. A negative result still hands out a device,
// one that draws nothing, unless `device` itself is null.
int32_t CreateDevice(uint32_t adapter, uint32_t device_type, void* focus_window, uint32_t flags,
                     const PresentParameters* parameters, Device** device);

// Shaders are GLSL 3.30 core sources (see kiln/gpu/device.h for what the device feeds
// them). Each returns null on failure; the failure is logged.
VertexDeclaration* CreateVertexDeclaration(Device* device, const VertexElement* elements);
VertexShader* CreateVertexShader(Device* device, const char* source);
PixelShader* CreatePixelShader(Device* device, const char* source);
void SetVertexDeclaration(Device* device, VertexDeclaration* declaration);
void SetVertexShader(Device* device, VertexShader* shader);
void SetPixelShader(Device* device, PixelShader* shader);

// Host memory that keeps its contents between locks; what was written is sent to the
// graphics system by the draws that read it. Usage and pool are placement hints.
VertexBuffer* CreateVertexBuffer(Device* device, uint32_t length, uint32_t usage, uint32_t pool);
// Length 0 locks from `offset` to the end. Null (logged) for a range outside the buffer.
void* LockVertexBuffer(VertexBuffer* buffer, uint32_t offset, uint32_t length, uint32_t flags);
void UnlockVertexBuffer(VertexBuffer* buffer);

// Stream 0 only.
void SetStreamSource(Device* device, uint32_t stream, VertexBuffer* buffer, uint32_t offset,
                     uint32_t stride);
// kPrimitiveQuadList only: every four vertices make one quad; a last partial quad is not
// drawn. A draw that would read past the buffer is refused (logged).
void DrawVertices(Device* device, uint32_t primitive_type, uint32_t first_vertex,
                  uint32_t vertex_count);

// Render target 0 only; see blend_word.h. A word the device cannot decode is refused
// (logged) and the previous blend stays.
void SetBlendState(Device* device, uint32_t render_target, uint32_t word);

// Clears the bound target to `color` (ARGB) when `flags` has kClearTarget. Only whole
// clears (no rectangles).
void Clear(Device* device, uint32_t rect_count, const Rect* rects, uint32_t flags, uint32_t color,
           float depth, uint32_t stencil);

// Target 0 only. Starts as the back buffer.
Surface* GetRenderTarget(Device* device, uint32_t index);
void SetRenderTarget(Device* device, uint32_t index, Surface* surface);
void ReleaseResource(Resource* resource);

// kFormatArgb8; multisample 0 (one sample), 1 (two) or 2 (four).
Surface* CreateSurface(Device* device, uint32_t width, uint32_t height, uint32_t format,
                       uint32_t multisample, const SurfaceParameters* parameters);
// Depth 1, one level, kFormatArgb8, kTextureType2D; usage and pool are placement hints.
Texture* CreateTexture(Device* device, uint32_t width, uint32_t height, uint32_t depth,
                       uint32_t levels, uint32_t usage, uint32_t format, uint32_t pool,
                       uint32_t type);

// Copies the bound target into `texture` (the part both cover). Whole copies only: no
// source rectangle, no destination point, level and slice 0, no clear colour.
void Resolve(Device* device, uint32_t flags, const Rect* source, Texture* texture,
             const Point* destination, uint32_t level, uint32_t slice, const float* clear_color,
             float clear_depth, uint32_t clear_stencil, const void* parameters);

// Sampler 0 only; null unbinds.
void SetTexture(Device* device, uint32_t sampler, Texture* texture);
// See render_states.h for the numbers and values; a refused one is logged.
void SetRenderState(Device* device, uint32_t state, uint32_t value);
void SetSamplerState(Device* device, uint32_t sampler, uint32_t state, uint32_t value);

// Shows the back buffer; waits for the display's refresh unless the run is unpaced.
void Present(Device* device);

}  // namespace console::gfx
