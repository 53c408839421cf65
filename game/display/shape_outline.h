// Glowing outline segments of every game object: one sharp core quad into the object
// batch and two wider glow quads (outer, then inner) into the object-glow batch.
// DrawObjectShape serves the first game mode, DrawShapeOutline the second; they differ
// only in the outer glow's size.
#pragma once

#include "game/core/title_data.h"

namespace starvane {

struct OutlineTuning {
  float uvLow = 0.0f;  // the line texture's edges (shared with lines and text)
  float uvHigh = 1.0f;
  float coreHalfWidth = 0.0f;
  float outerHalfWidth = 0.0f;  // first mode
  float outerExtension = 0.0f;  // first mode; also the inner glow's half width
  float innerExtension = 0.0f;
  float outerHalfWidthB = 0.0f;  // second mode
  float outerExtensionB = 0.0f;
};
OutlineTuning BindOutlineTuning(const TitleData& data);
void SetOutlineTuning(const OutlineTuning& tuning);

// A segment of zero length has no direction and draws nothing.
void DrawObjectShape(float x0, float y0, float x1, float y1, const Colour& outerGlow,
                     const Colour& innerGlow, const Colour& core);
void DrawShapeOutline(float x0, float y0, float x1, float y1, const Colour& outerGlow,
                      const Colour& innerGlow, const Colour& core);

}  // namespace starvane
