/*
 * Turns numbered device states into fields the backend understands. The state number picks a
 * field, and the value is then translated or checked. A refusal is decided before anything is
 * written, so a false answer leaves the caller's struct as it was.
 */
#include "console/gfx/render_states.h"

namespace console::gfx {
namespace {

using kiln::gpu::TextureAddress;
using kiln::gpu::TextureFilter;

// Value 1 has no mapping here and is refused, like all others but 0 and 2.
bool AddressOf(uint32_t value, TextureAddress* address) {
  switch (value) {
    case 0:
      *address = TextureAddress::kWrap;
      return true;
    case 2:
      *address = TextureAddress::kClamp;
      return true;
    default:
      return false;
  }
}

bool FilterOf(uint32_t value, TextureFilter* filter) {
  switch (value) {
    case 0:
      *filter = TextureFilter::kPoint;
      return true;
    case 1:
      *filter = TextureFilter::kLinear;
      return true;
    default:
      return false;
  }
}

}  // namespace

bool ApplyRenderState(uint32_t state, uint32_t value, RenderStates* states) {
  switch (state) {
    case kRenderStateDepthTest:
    case kRenderStateCullMode:
    case kRenderStateDepthWrite:
      // Nothing is stored for these three: 0 is accepted because it already describes how the
      // device draws.
      return value == 0;
    case kRenderStateColorWrite:
      // Masking before the narrowing cast drops the bits of other targets, and the call still
      // succeeds.
      states->color_write_mask = static_cast<uint8_t>(value & kiln::gpu::kColorWriteAll);
      return true;
    default:
      return false;
  }
}

bool ApplySamplerState(uint32_t state, uint32_t value, kiln::gpu::SamplerState* sampler) {
  switch (state) {
    case kSamplerStateAddressU:
      return AddressOf(value, &sampler->address_u);
    case kSamplerStateAddressV:
      return AddressOf(value, &sampler->address_v);
    case kSamplerStateMagFilter:
      return FilterOf(value, &sampler->mag_filter);
    case kSamplerStateMinFilter:
      return FilterOf(value, &sampler->min_filter);
    default:
      return false;
  }
}

}  // namespace console::gfx
