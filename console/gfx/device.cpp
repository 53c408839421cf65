// The device, its targets and states, and Present.
#include "console/gfx/device.h"

#include "console/gfx/blend_word.h"
#include "console/gfx/objects.h"
#include "console/kernel/guest_thread.h"
#include "kiln/chrono/frame_clock.h"
#include "kiln/gpu/graphics_system.h"
#include "kiln/logging/logging.h"

namespace console::gfx {
namespace {

constexpr uint32_t kMaxBackBufferSide = 8192;
// The pace Present uses when there is no backend to report the display's own rate.
constexpr uint32_t kDefaultRefreshRateHz = 60;

// Samples per pixel of a multisample type; 0 for a type the device does not have.
uint32_t SamplesOf(uint32_t multisample_type) {
  switch (multisample_type) {
    case 0:
      return 1;
    case 1:
      return 2;
    case 2:
      return 4;
    default:
      return 0;
  }
}

// Logs its own reason for a refusal, so CreateDevice needs only the answer. Each side must be 1 to
// 8192; the buffer count, the interval and the reserved words are not looked at.
bool ValidParameters(const PresentParameters* parameters) {
  if (parameters == nullptr) {
    KILN_LOG_ERROR(detail::GfxLog(), "CreateDevice: no presentation block");
    return false;
  }
  const PresentParameters& p = *parameters;
  if (p.back_buffer_width == 0 || p.back_buffer_height == 0 ||
      p.back_buffer_width > kMaxBackBufferSide || p.back_buffer_height > kMaxBackBufferSide ||
      p.back_buffer_format != kFormatArgb8 || SamplesOf(p.multisample_type) == 0) {
    KILN_LOG_ERROR(detail::GfxLog(),
                   "CreateDevice: no back buffer of {} x {}, format {:08X}, multisample type {}",
                   p.back_buffer_width, p.back_buffer_height, p.back_buffer_format,
                   p.multisample_type);
    return false;
  }
  return true;
}

// The word holds alpha, red, green and blue from the top byte down; the result puts alpha last.
// 0xFF8000FF becomes about 0.502, 0, 1 and 1.
kiln::gpu::Color ColorOfArgb(uint32_t argb) {
  auto channel = [argb](uint32_t shift) { return float((argb >> shift) & 0xFF) / 255.0f; };
  return {channel(16), channel(8), channel(0), channel(24)};
}

}  // namespace

namespace detail {

uint32_t GfxLog() {
  return KILN_LOG_CATEGORY("gfx");
}

// The order matters: the bindings go first, then the creation reference on the back buffer, and
// the backend's device last, so resources that lose their last reference here do so while that
// device still lives. Resources the title still holds share the Backend and find its device null
// afterwards. back_buffer is released without a null test, so it must be set before the state is
// destroyed.
DeviceState::~DeviceState() {
  texture.Reset(nullptr);
  stream.Reset(nullptr);
  pixel_shader.Reset(nullptr);
  vertex_shader.Reset(nullptr);
  declaration.Reset(nullptr);
  render_target.Reset(nullptr);
  back_buffer->Release();
  backend->device.reset();
}

}  // namespace detail

Device::Device(std::unique_ptr<detail::DeviceState> state) : state_(std::move(state)) {}

// Defined here because the header only declares DeviceState, and unique_ptr needs the complete
// type to delete it.
Device::~Device() = default;

int32_t CreateDevice(uint32_t adapter, uint32_t, void*, uint32_t,
                     const PresentParameters* parameters, Device** device) {
  if (device == nullptr) {
    KILN_LOG_ERROR(detail::GfxLog(), "CreateDevice: nowhere to put the device");
    return kErrorInvalidCall;
  }
  int32_t result = kResultOk;
  kiln::gpu::DeviceParameters backend_parameters;
  if (adapter != 0) {
    KILN_LOG_ERROR(detail::GfxLog(), "CreateDevice: there is only adapter 0, not {}", adapter);
    result = kErrorInvalidCall;
  } else if (!ValidParameters(parameters)) {
    result = kErrorInvalidCall;
  } else {
    backend_parameters.back_buffer_width = parameters->back_buffer_width;
    backend_parameters.back_buffer_height = parameters->back_buffer_height;
    backend_parameters.back_buffer_samples = SamplesOf(parameters->multisample_type);
  }
  // Built even when a check above has failed, because the title gets a device either way;
  // backend_parameters then keep their defaults.
  auto state = std::make_unique<detail::DeviceState>();
  if (result == kResultOk) {
    // With no graphics system the result stays kResultOk and the backend's device stays null. Only
    // a system that fails to make a device gives kErrorNotAvailable.
    if (kiln::gpu::GraphicsSystem* system = kiln::gpu::GetActiveGraphicsSystem()) {
      state->backend->device = system->CreateDevice(backend_parameters);
      if (state->backend->device == nullptr) {
        result = kErrorNotAvailable;
      }
    }
  }
  if (result != kResultOk) {
    // A title that does not check the result still gets a device; it draws nothing.
    KILN_LOG_ERROR(detail::GfxLog(), "CreateDevice failed ({:08X}): drawing goes nowhere",
                   static_cast<uint32_t>(result));
  }
  kiln::gpu::Device* backend = state->backend->device.get();
  // The new Surface starts with one reference, which back_buffer keeps, and the binding below adds
  // another. The back buffer therefore survives when the title binds a different target. Without a
  // backend its id is 0.
  state->back_buffer = new Surface(state->backend, backend ? backend->back_buffer() : 0,
                                   backend_parameters.back_buffer_width,
                                   backend_parameters.back_buffer_height, true);
  state->render_target.Reset(state->back_buffer);
  *device = new Device(std::move(state));
  return result;
}

void SetBlendState(Device* device, uint32_t render_target, uint32_t word) {
  std::optional<kiln::gpu::BlendState> blend = DecodeBlendWord(word);
  if (render_target != 0 || !blend) {
    KILN_LOG_ERROR(detail::GfxLog(), "SetBlendState: target {} word {:08X} refused", render_target,
                   word);
    return;
  }
  // Only recorded here; DrawVertices copies it into each draw it sends.
  device->state().blend = *blend;
}

void Clear(Device* device, uint32_t rect_count, const Rect* rects, uint32_t flags, uint32_t color,
           float, uint32_t) {
  // Either sign of rectangles is enough for a refusal, even a non-null pointer with a count of 0.
  if (rect_count != 0 || rects != nullptr) {
    KILN_LOG_ERROR(detail::GfxLog(), "Clear: only whole clears, not {} rectangles", rect_count);
    return;
  }
  // Returns without logging, as a clear of depth or stencil alone is a valid request with nothing
  // to do.
  if ((flags & kClearTarget) == 0) {
    return;
  }
  if (kiln::gpu::Device* backend = detail::BackendOf(device)) {
    backend->Clear(device->state().render_target.get()->backend_id(), ColorOfArgb(color));
  }
}

Surface* GetRenderTarget(Device* device, uint32_t index) {
  if (index != 0) {
    KILN_LOG_ERROR(detail::GfxLog(), "GetRenderTarget: there is only target 0, not {}", index);
    return nullptr;
  }
  Surface* surface = device->state().render_target.get();
  // Without this reference, a later SetRenderTarget could delete the surface while the caller
  // still holds the pointer.
  surface->AddRef();
  return surface;
}

void SetRenderTarget(Device* device, uint32_t index, Surface* surface) {
  // Refusing null keeps a rule the other calls depend on: CreateDevice binds the back buffer, so a
  // target stays bound until the state is destroyed. Clear, Resolve, GetRenderTarget and
  // DrawVertices use it without a null test.
  if (index != 0 || surface == nullptr) {
    KILN_LOG_ERROR(detail::GfxLog(), "SetRenderTarget: target 0 needs a surface");
    return;
  }
  // Reset takes the new reference before it drops the old one, so binding the surface that is
  // already bound cannot delete it.
  device->state().render_target.Reset(surface);
}

void Resolve(Device* device, uint32_t flags, const Rect* source, Texture* texture,
             const Point* destination, uint32_t level, uint32_t slice, const float* clear_color,
             float, uint32_t, const void* parameters) {
  // Checked before the backend is looked up, so an unsupported copy is logged even when drawing
  // goes nowhere. The unnamed depth and stencil arguments are ignored.
  if (texture == nullptr || flags != 0 || source != nullptr || destination != nullptr ||
      level != 0 || slice != 0 || clear_color != nullptr || parameters != nullptr) {
    KILN_LOG_ERROR(detail::GfxLog(), "Resolve: only whole copies into a texture");
    return;
  }
  if (kiln::gpu::Device* backend = detail::BackendOf(device)) {
    backend->Resolve(device->state().render_target.get()->backend_id(), texture->backend_id());
  }
}

void SetTexture(Device* device, uint32_t sampler, Texture* texture) {
  if (sampler != 0) {
    KILN_LOG_ERROR(detail::GfxLog(), "SetTexture: there is only sampler 0, not {}", sampler);
    return;
  }
  // The binding holds its own reference, so the title may release the texture while it is bound.
  // With null bound, DrawVertices sends texture id 0.
  device->state().texture.Reset(texture);
}

void SetRenderState(Device* device, uint32_t state, uint32_t value) {
  if (!ApplyRenderState(state, value, &device->state().render_states)) {
    KILN_LOG_ERROR(detail::GfxLog(), "SetRenderState: state {} value {:08X} refused", state, value);
  }
}

void SetSamplerState(Device* device, uint32_t sampler, uint32_t state, uint32_t value) {
  // The sampler number is tested first, so a call for another sampler never reaches the stored
  // state of sampler 0.
  if (sampler != 0 || !ApplySamplerState(state, value, &device->state().sampler)) {
    KILN_LOG_ERROR(detail::GfxLog(), "SetSamplerState: sampler {} state {} value {} refused",
                   sampler, state, value);
  }
}

void Present(Device* device) {
  detail::DeviceState& state = device->state();
  // The count rises only at NotifyFramePresented below, hence the plus one: with 41 frames
  // presented so far, this one is 42.
  const uint64_t frame = kiln::chrono::PresentedFrameCount() + 1;
  uint32_t refresh_rate = kDefaultRefreshRateHz;
  if (kiln::gpu::Device* backend = state.backend->device.get()) {
    backend->Present(frame);
    refresh_rate = backend->refresh_rate_hz();
  }
  // The wait comes after the backend has been given the frame and before the frame is counted.
  if (!kiln::chrono::IsUnpaced()) {
    state.pacer.Pace(refresh_rate);
  }
  kiln::chrono::NotifyFramePresented();
  // Tested after the count has gone up, so the frame just shown is already part of it.
  if (kiln::chrono::FrameLimitReached()) {
    // The run ends with this frame (kiln_exit_after_frames): the window is closing, and
    // the title presents nothing more.
    console::kernel::WaitForTermination();
  }
}

}  // namespace console::gfx
