// The two glow images: small off-screen copies of the scene laid over the sharp picture at
// full size. Particles glow from a quarter-size target, object outlines from a half-size
// one. Each frame a pass clears its target, draws into it and copies it into its texture.
#pragma once

#include "console/gfx/device.h"

namespace starvane {

// After the display exists; ends by making the batch buffers.
void CreateRenderTargets();

// Draws `count` particles from the particle system's glow buffer, four vertices each;
// with none the target is only cleared.
void RenderParticleGlow(console::gfx::VertexBuffer* glowBuffer, int32_t count);
// Draws the object-glow batch, whose current slot the caller has closed.
void RenderObjectGlow();

console::gfx::Texture* ParticleGlowTexture();
console::gfx::Texture* ObjectGlowTexture();

}  // namespace starvane
