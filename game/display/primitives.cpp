/*
 * Turns segments and rectangles into quads in the shared batches, using one tuning that must be
 * set before the first draw. Lines and sprites only write vertices, and their callers open and
 * flush the slot; glow segments fill two batches that the render pass draws at different times.
 * The textured rectangle is the exception: it opens a slot, draws it and restores the sampler
 * state itself.
 */
#include "game/display/primitives.h"

#include "console/gfx/render_states.h"
#include "game/display/display_device.h"
#include "game/display/quad_batch.h"
#include "game/display/quad_geometry.h"
#include "game/display/render_resources.h"

namespace starvane {
namespace {

PrimitiveTuning g_tuning;

constexpr uint32_t kAddressWrap = 0;
constexpr uint32_t kAddressClamp = 2;

void SetTextureAddressing(uint32_t mode) {
  console::gfx::Device* device = GetDevice();
  console::gfx::SetSamplerState(device, 0, console::gfx::kSamplerStateAddressU, mode);
  console::gfx::SetSamplerState(device, 0, console::gfx::kSamplerStateAddressV, mode);
}

}  // namespace

PrimitiveTuning BindPrimitiveTuning(const TitleData& data) {
  PrimitiveTuning t;
  t.uvLow = data.GetFloat("lines.uv_low");
  t.uvHigh = data.GetFloat("lines.uv_high");
  t.spriteBreadth = data.GetFloat("primitives.sprite_breadth");
  t.glowCoreWidth = data.GetFloat("primitives.glow_core_width");
  t.glowWidth = data.GetFloat("primitives.glow_width");
  t.glowExtension = data.GetFloat("primitives.glow_extension");
  t.glowWhiteAdd = data.GetFloat("primitives.glow_white_add");
  t.glowAlpha = data.GetFloat("primitives.glow_alpha");
  return t;
}

void SetPrimitiveTuning(const PrimitiveTuning& tuning) {
  g_tuning = tuning;
}

void DrawLine(float x0, float y0, float x1, float y1, float halfWidth, float extension,
              const Colour& colour) {
  const Point2 p0{x0, y0};
  const Point2 p1{x1, y1};
  // Coincident points return before any room is reserved. Reserved vertices count as drawn, so
  // leaving after the reservation would show stale buffer contents.
  const std::optional<Point2> axis = SegmentDirection(p0, p1);
  if (!axis) {
    return;
  }
  WriteSegmentQuad(QuadBatchReserveQuad(LineBatch()), p0, p1, *axis, halfWidth, extension,
                   LineUv(g_tuning.uvLow, g_tuning.uvHigh), colour);
}

void DrawSprite(float x0, float y0, float x1, float y1, const Colour& colour) {
  const std::optional<Point2> axis = SegmentDirection({x0, y0}, {x1, y1});
  if (!axis) {
    return;
  }
  // The side offset swaps the axis components and scales them separately: a horizontal streak with
  // axis (1, 0) is offset by (0, spriteBreadth), a vertical one with axis (0, 1) by (0.5, 0).
  const float qx = 0.5f * axis->y;
  const float qy = g_tuning.spriteBreadth * axis->x;
  const QuadUv uv = LineUv(g_tuning.uvLow, g_tuning.uvHigh);
  Vertex2D* v = QuadBatchReserveQuad(StarBatch());
  v[0] = {x0 - qx, y0 - qy, uv.u0, uv.v0, colour.r, colour.g, colour.b, colour.a};
  v[1] = {x0 + qx, y0 + qy, uv.u1, uv.v0, colour.r, colour.g, colour.b, colour.a};
  v[2] = {x1 + qx, y1 + qy, uv.u1, uv.v1, colour.r, colour.g, colour.b, colour.a};
  v[3] = {x1 - qx, y1 - qy, uv.u0, uv.v1, colour.r, colour.g, colour.b, colour.a};
}

void DrawGlowSegment(const Point2& centre, const Point2& half, const Colour& colour, float t,
                     float drawScale) {
  const Point2 e0{drawScale * (centre.x - half.x), drawScale * (centre.y - half.y)};
  const Point2 e1{drawScale * (centre.x + half.x), drawScale * (centre.y + half.y)};
  // Not a unit vector: its length scales every width and extension below. With half = (3, 4), t =
  // 0.1 and drawScale = 2 the ends differ by (12, 16), so u is (1.2, 1.6), of length 2, the draw
  // scale.
  const Point2 u{t * (e1.x - e0.x), t * (e1.y - e0.y)};
  const float lengthSquared = std::fma(u.y, u.y, u.x * u.x);
  // Written as a negated test so that NaN is rejected too, as when half is zero and t is infinite.
  if (!(lengthSquared > 0.0f && std::isfinite(lengthSquared))) {
    return;
  }
  // Eight vertices in one reservation keep both sharp quads in the same slot, so that `sharp + 4`
  // is valid.
  Vertex2D* sharp = QuadBatchReserve(ObjectBatch(), 8);
  Vertex2D* glow = QuadBatchReserve(ObjectGlowBatch(), 4);
  const PrimitiveTuning& k = g_tuning;
  const QuadUv lineUv = LineUv(k.uvLow, k.uvHigh);
  WriteSegmentQuad(glow, e0, e1, u, k.glowWidth, k.glowExtension, kFullUv,
                   {colour.r, colour.g, colour.b, colour.a * k.glowAlpha});
  WriteSegmentQuad(sharp, e0, e1, u, 1.0f, 1.0f, lineUv, colour);
  WriteSegmentQuad(
      sharp + 4, e0, e1, u, k.glowCoreWidth, k.glowCoreWidth, lineUv,
      {colour.r + k.glowWhiteAdd, colour.g + k.glowWhiteAdd, colour.b + k.glowWhiteAdd, colour.a});
}

void DrawTexturedQuad(float x, float y, float w, float h, const Colour& colour,
                      console::gfx::Texture* texture) {
  console::gfx::SetTexture(GetDevice(), 0, texture);
  SetTextureAddressing(kAddressClamp);
  QuadBatch& batch = LineBatch();
  // This closes a line slot that is still open without drawing it, so lines already written there
  // must be flushed before the call. Each rectangle also spends one of the frame's slots.
  QuadBatchBeginSlot(batch);
  Vertex2D* v = QuadBatchReserveQuad(batch);
  v[0] = {x, y, 0.0f, 0.0f, colour.r, colour.g, colour.b, colour.a};
  v[1] = {x + w, y, 1.0f, 0.0f, colour.r, colour.g, colour.b, colour.a};
  v[2] = {x + w, y + h, 1.0f, 1.0f, colour.r, colour.g, colour.b, colour.a};
  v[3] = {x, y + h, 0.0f, 1.0f, colour.r, colour.g, colour.b, colour.a};
  QuadBatchFlushSlot(batch);
  SetTextureAddressing(kAddressWrap);
  console::gfx::SetTexture(GetDevice(), 0, LineTexture());
}

}  // namespace starvane
