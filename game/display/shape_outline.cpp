/*
 * Turns each outline segment into three quads along one axis, two for the glow batch and one for
 * the sharp batch. Both public drawers feed the same helper and differ only in the outer glow
 * sizes they pass. The sizes start at zero, so SetOutlineTuning has to run before anything is
 * drawn.
 */
#include "game/display/shape_outline.h"

#include "game/display/quad_batch.h"
#include "game/display/quad_geometry.h"

namespace starvane {
namespace {

OutlineTuning g_tuning;

void DrawOutlineSegment(Point2 p0, Point2 p1, float outerHalfWidth, float outerExtension,
                        const Colour& outerGlow, const Colour& innerGlow, const Colour& core) {
  // Found before anything is reserved, so a zero-length segment takes no vertices from either
  // batch.
  const std::optional<Point2> axis = SegmentDirection(p0, p1);
  if (!axis) {
    return;
  }
  Vertex2D* sharp = QuadBatchReserve(ObjectBatch(), 4);
  Vertex2D* glow = QuadBatchReserve(ObjectGlowBatch(), 8);
  const OutlineTuning& k = g_tuning;
  WriteSegmentQuad(glow, p0, p1, *axis, outerHalfWidth, outerExtension, kFullUv, outerGlow);
  // The inner glow fills vertices 4 to 7. Its half width is the first mode's outerExtension in
  // both modes, so changing that value also alters the second mode's outlines.
  WriteSegmentQuad(glow + 4, p0, p1, *axis, k.outerExtension, k.innerExtension, kFullUv, innerGlow);
  WriteSegmentQuad(sharp, p0, p1, *axis, k.coreHalfWidth, 0.0f, LineUv(k.uvLow, k.uvHigh), core);
}

}  // namespace

OutlineTuning BindOutlineTuning(const TitleData& data) {
  OutlineTuning t;
  t.uvLow = data.GetFloat("lines.uv_low");
  t.uvHigh = data.GetFloat("lines.uv_high");
  t.coreHalfWidth = data.GetFloat("outline.core_half_width");
  t.outerHalfWidth = data.GetFloat("outline.outer_half_width");
  t.outerExtension = data.GetFloat("outline.outer_extension");
  t.innerExtension = data.GetFloat("outline.inner_extension");
  t.outerHalfWidthB = data.GetFloat("outline.outer_half_width_second_mode");
  t.outerExtensionB = data.GetFloat("outline.outer_extension_second_mode");
  return t;
}

void SetOutlineTuning(const OutlineTuning& tuning) {
  g_tuning = tuning;
}

void DrawObjectShape(float x0, float y0, float x1, float y1, const Colour& outerGlow,
                     const Colour& innerGlow, const Colour& core) {
  DrawOutlineSegment({x0, y0}, {x1, y1}, g_tuning.outerHalfWidth, g_tuning.outerExtension,
                     outerGlow, innerGlow, core);
}

void DrawShapeOutline(float x0, float y0, float x1, float y1, const Colour& outerGlow,
                      const Colour& innerGlow, const Colour& core) {
  DrawOutlineSegment({x0, y0}, {x1, y1}, g_tuning.outerHalfWidthB, g_tuning.outerExtensionB,
                     outerGlow, innerGlow, core);
}

}  // namespace starvane
