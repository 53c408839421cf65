// Lines, star sprites, the glowing streaks of the second game mode and textured
// rectangles, written as Vertex2D quads into the batches.
#pragma once

#include "console/gfx/device.h"
#include "game/core/title_data.h"

namespace starvane {

struct PrimitiveTuning {
  float uvLow = 0.0f;  // the line texture's edges, across and along
  float uvHigh = 1.0f;
  float spriteBreadth = 0.0f;  // along-axis half size of a star streak's sides
  float glowCoreWidth = 0.0f;  // width and end factor of a streak's second sharp quad
  float glowWidth = 0.0f;      // width factor of a streak's glow quad
  float glowExtension = 0.0f;  // end factor of the glow quad
  float glowWhiteAdd = 0.0f;   // added to the second sharp quad's colour
  float glowAlpha = 0.0f;      // the glow quad's share of the alpha
};
PrimitiveTuning BindPrimitiveTuning(const TitleData& data);
void SetPrimitiveTuning(const PrimitiveTuning& tuning);

// One quad into the line batch, 2 x halfWidth wide, reaching `extension` beyond each end.
// The caller opens a slot of the line batch before and flushes it after.
void DrawLine(float x0, float y0, float x1, float y1, float halfWidth, float extension,
              const Colour& colour);

// One thin streak into the star batch; the star field opens and flushes the slot.
void DrawSprite(float x0, float y0, float x1, float y1, const Colour& colour);

// A streak from centre - half to centre + half, both scaled by drawScale (the second
// mode's draw scale); t scales the axis: with t = 0.5 / |half| the widths are fixed
// multiples of the draw scale. Two sharp quads into the object batch, one glow quad into
// the object-glow batch.
void DrawGlowSegment(const Point2& centre, const Point2& half, const Colour& colour, float t,
                     float drawScale);

// One rectangle with its own texture, drawn at once through the line batch with clamped
// addressing; the blend, constants and shaders are the caller's. The line texture is bound
// again afterwards.
void DrawTexturedQuad(float x, float y, float w, float h, const Colour& colour,
                      console::gfx::Texture* texture);

}  // namespace starvane
