// The render pass of a frame: the two glow images, the sharp outlines collected in
// batches, the particles, star field and grid behind them, the glows laid over, then
// the outlines, floating texts, the front end and its overlays on top.
#pragma once

#include <cstdint>

#include "game/core/title_data.h"
#include "game/effects/particle_buffers.h"

namespace starvane {

// What the pass draws of the other subsystems. The title's are their owners' entry
// points; tests put in their own.
struct RenderPassHooks {
  void (*drawObjectLists)();
  void (*drawShards)();
  void (*drawEntities)();
  ParticleVertexData (*particles)();
  void (*drawStarField)();
  void (*waitForGridStep)();
  void (*drawGrid)(bool playing);
  void (*drawArenaBorder)();
  void (*drawFloatingTexts)();
  void (*drawFrontEnd)();
  void (*paintCurrentScreen)();
  void (*drawFrontEndOverlay)();
};
RenderPassHooks TitleRenderPassHooks();
void SetRenderPassHooks(const RenderPassHooks& hooks);

// Render and sampler states, empty batches, the scene shaders and the line texture.
void ResetFrameState();
// Reads the game mode and state of the game flow.
void RenderFrame();

}  // namespace starvane
