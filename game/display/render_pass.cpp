/*
 * Draws one frame in a fixed order: the glow images first, then particles, stars and grid on the
 * main target, the object glow, the floating texts, the sharp outlines, and the front end last.
 * The scene's content comes from hooks, which write into batches that this code opens, closes and
 * draws, or draw directly with the state set just before the call. ResetFrameState has to run
 * before RenderFrame in each frame, as it frees the batch slots and binds the shaders the first
 * glow pass draws with.
 */
#include "game/display/render_pass.h"

#include "console/gfx/render_states.h"
#include "game/core/game_flow_state.h"
#include "game/display/blend_words.h"
#include "game/display/display_device.h"
#include "game/display/display_mode.h"
#include "game/display/glow_targets.h"
#include "game/display/quad_batch.h"
#include "game/display/render_resources.h"
#include "game/display/view_constants.h"

namespace starvane {
namespace {

RenderPassHooks g_hooks = TitleRenderPassHooks();

// Every colour channel, for the darkening pass.
constexpr uint32_t kAllColourWrites = 0xFFFFFFFF;
constexpr uint32_t kLinearFilter = 1;

void SetBlend(uint32_t word) {
  console::gfx::SetBlendState(GetDevice(), 0, word);
}

// A quad over the whole target in back-buffer pixels, through the line batch, drawn at
// once with the bound texture, shaders and blend.
void DrawFullScreenQuad() {
  // The corners run from -1 to size - 1, so a 1280-wide mode spans -1 to 1279, which is still 1280
  // pixels.
  const DisplayMode& mode = GetDisplayMode();
  const float right = mode.width - 1.0f;
  const float bottom = mode.height - 1.0f;
  QuadBatch& batch = LineBatch();
  QuadBatchBeginSlot(batch);
  Vertex2D* v = QuadBatchReserveQuad(batch);
  v[0] = {-1.0f, -1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  v[1] = {right, -1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  v[2] = {right, bottom, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  v[3] = {-1.0f, bottom, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  QuadBatchFlushSlot(batch);
}

// Leaves its texture, constants, shaders and blend bound, so the scene state must be set again
// after each call.
void Composite(console::gfx::Texture* glow, void (*useShaders)(), uint32_t blend) {
  console::gfx::SetTexture(GetDevice(), 0, glow);
  SetIdentityConstants();
  useShaders();
  SetBlend(blend);
  DrawFullScreenQuad();
}

void UseSceneWithLineTexture() {
  UseSceneShaders();
  console::gfx::SetTexture(GetDevice(), 0, LineTexture());
}

}  // namespace

void SetRenderPassHooks(const RenderPassHooks& hooks) {
  g_hooks = hooks;
}

void ResetFrameState() {
  console::gfx::Device* device = GetDevice();
  console::gfx::SetRenderState(device, console::gfx::kRenderStateDepthWrite, 0);
  console::gfx::SetRenderState(device, console::gfx::kRenderStateDepthTest, 0);
  console::gfx::SetRenderState(device, console::gfx::kRenderStateCullMode, 0);
  console::gfx::SetSamplerState(device, 0, console::gfx::kSamplerStateMagFilter, kLinearFilter);
  console::gfx::SetSamplerState(device, 0, console::gfx::kSamplerStateMinFilter, kLinearFilter);
  ResetBatches();
  UseSceneWithLineTexture();
}

void RenderFrame() {
  console::gfx::Device* device = GetDevice();
  const RenderPassHooks& hooks = g_hooks;
  const GameFlowState& flow = GetGameFlowState();
  const bool secondMode = flow.gameMode != 0;
  // Fetched once, so the glow and the sharp pass draw the same particles: four vertices each in
  // the glow buffer, eight in the sharp one.
  const ParticleVertexData particles = hooks.particles();
  RenderParticleGlow(particles.glowBuffer, particles.count);

  // Outlines: sharp quads into the object batch, their glow into the object-glow batch.
  QuadBatchBeginSlot(ObjectBatch());
  QuadBatchBeginSlot(ObjectGlowBatch());
  hooks.drawObjectLists();
  if (secondMode) {
    hooks.drawShards();
    hooks.drawEntities();
  }
  // Closing stores the vertex counts and unlocks the buffers. The glow batch is drawn right below,
  // while the sharp one waits until the glow has been laid over the scene.
  QuadBatchCloseSlot(ObjectGlowBatch());
  QuadBatchCloseSlot(ObjectBatch());
  RenderObjectGlow();

  // The main picture starts here, after both glow passes have put its target back.
  console::gfx::Clear(device, 0, nullptr, kClearAll, 0, 1.0f, 0);
  Composite(ParticleGlowTexture(), &UseParticleCompositeShaders, kBlendAdd);

  UseSceneWithLineTexture();
  SetWorldConstants();
  SetBlend(kBlendAlphaAdd);
  if (particles.count > 0 && particles.sharpBuffer != nullptr) {
    console::gfx::SetStreamSource(device, 0, particles.sharpBuffer, 0, kVertex2DStride);
    console::gfx::DrawVertices(device, console::gfx::kPrimitiveQuadList, 0,
                               8 * static_cast<uint32_t>(particles.count));
  }
  hooks.drawStarField();

  // The grid worker ran beside everything above; a paused frame started none.
  if (flow.gameState != GameState::Paused) {
    // The grid must not be drawn before its step has finished. In a paused frame there is no step
    // to wait for.
    hooks.waitForGridStep();
  }
  UseSceneShaders();
  SetWorldConstants();
  SetBlend(kBlendAlphaAdd);
  // The flag is true only during play in the first mode; the second mode gets the arena border
  // instead.
  hooks.drawGrid(flow.InGame() && !secondMode);
  if (secondMode && flow.InGame()) {
    hooks.drawArenaBorder();
  }

  Composite(ObjectGlowTexture(), &UseGlowCompositeShaders, kBlendPremultiplied);

  SetWorldConstants();
  UseSceneWithLineTexture();
  SetBlend(kBlendAlphaAdd);
  hooks.drawFloatingTexts();
  // Set again because the hook may have changed the blend. World constants, scene shaders and line
  // texture are not set again, so the hook has to leave those in place.
  SetBlend(kBlendAlphaAdd);
  QuadBatchFlushAll(ObjectBatch());

  // The front end: what lies under the strokes is darkened by their alpha, then the
  // strokes are added.
  QuadBatch& frontEnd = FrontEndBatch();
  // The floating texts used this batch too and emptied it after drawing; otherwise both flushes
  // below would draw them again.
  QuadBatchBeginSlot(frontEnd);
  hooks.drawFrontEnd();
  hooks.paintCurrentScreen();
  QuadBatchCloseSlot(frontEnd);
  SetScreenConstants();
  console::gfx::SetRenderState(device, console::gfx::kRenderStateColorWrite, kAllColourWrites);
  SetBlend(kBlendDarken);
  QuadBatchFlushAll(frontEnd);
  SetBlend(kBlendAdd);
  // The same slots are drawn a second time, which works because FlushAll does not empty the batch.
  QuadBatchFlushAll(frontEnd);

  // The overlay expects world constants, and the strokes above were drawn with screen constants.
  SetWorldConstants();
  hooks.drawFrontEndOverlay();
}

}  // namespace starvane
