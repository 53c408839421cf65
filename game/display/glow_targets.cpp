/*
 * Owns the two off-screen targets and redraws them each frame through one shared routine, which
 * differs between them only in target, constants and draw callback. The routine binds no shaders:
 * it draws with those bound at the call. It puts back the render target it found, but its blend,
 * texture and constants stay set for whatever is drawn next.
 */
#include "game/display/glow_targets.h"

#include <functional>

#include "console/gfx/objects.h"
#include "game/display/blend_words.h"
#include "game/display/display_device.h"
#include "game/display/display_mode.h"
#include "game/display/quad_batch.h"
#include "game/display/render_resources.h"
#include "game/display/view_constants.h"

namespace starvane {
namespace {

struct GlowTarget {
  console::gfx::Surface* surface = nullptr;
  console::gfx::Texture* texture = nullptr;
};

GlowTarget g_particleGlow;
GlowTarget g_objectGlow;

GlowTarget CreateGlowTarget(uint32_t width, uint32_t height) {
  console::gfx::Device* device = GetDevice();
  const console::gfx::SurfaceParameters parameters;
  GlowTarget target;
  target.surface = console::gfx::CreateSurface(device, width, height, console::gfx::kFormatArgb8, 0,
                                               &parameters);
  target.texture = console::gfx::CreateTexture(
      device, width, height, 1, 1, 0, console::gfx::kFormatArgb8, 0, console::gfx::kTextureType2D);
  return target;
}

// Clears the target, draws into it with additive light, copies it into its texture, and
// puts the previous target back.
void RenderGlow(const GlowTarget& target, void (*setConstants)(),
                const std::function<void()>& draw) {
  console::gfx::Device* device = GetDevice();
  // The previous target is held while the glow is drawn and released once it is bound again.
  console::gfx::Surface* kept = console::gfx::GetRenderTarget(device, 0);
  console::gfx::SetRenderTarget(device, 0, target.surface);
  console::gfx::Clear(device, 0, nullptr, kClearAll, 0, 0.0f, 0);
  console::gfx::SetBlendState(device, 0, kBlendAlphaAdd);
  console::gfx::SetTexture(device, 0, LineTexture());
  setConstants();
  draw();
  // The copy reads the bound target, so it has to come before the previous one is put back.
  console::gfx::Resolve(device, 0, nullptr, target.texture, nullptr, 0, 0, nullptr, 0.0f, 0,
                        nullptr);
  console::gfx::SetRenderTarget(device, 0, kept);
  console::gfx::ReleaseResource(kept);
}

}  // namespace

void CreateRenderTargets() {
  const DisplayMode& mode = GetDisplayMode();
  const auto w = static_cast<uint32_t>(mode.width);
  const auto h = static_cast<uint32_t>(mode.height);
  // Integer division: a 1280 x 720 mode gives 320 x 180 for particles and 640 x 360 for objects.
  g_particleGlow = CreateGlowTarget(w / 4, h / 4);
  g_objectGlow = CreateGlowTarget(w / 2, h / 2);
  CreateBatchBuffers(GetDevice());
}

void RenderParticleGlow(console::gfx::VertexBuffer* glowBuffer, int32_t count) {
  RenderGlow(g_particleGlow, &SetParticleGlowConstants, [glowBuffer, count] {
    // Only the draw is skipped without particles. The clear and the copy still run, so the texture
    // does not keep the glow of an earlier frame.
    if (count > 0 && glowBuffer != nullptr) {
      console::gfx::Device* device = GetDevice();
      console::gfx::SetStreamSource(device, 0, glowBuffer, 0, kVertex2DStride);
      console::gfx::DrawVertices(device, console::gfx::kPrimitiveQuadList, 0,
                                 4 * static_cast<uint32_t>(count));
    }
  });
}

void RenderObjectGlow() {
  RenderGlow(g_objectGlow, &SetObjectGlowConstants, [] { QuadBatchFlushAll(ObjectGlowBatch()); });
}

console::gfx::Texture* ParticleGlowTexture() {
  return g_particleGlow.texture;
}

console::gfx::Texture* ObjectGlowTexture() {
  return g_objectGlow.texture;
}

}  // namespace starvane
