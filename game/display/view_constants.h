// The five settings of the two vertex constants that place vertices on the bound target:
// a vertex at p lands on the pixel p * scale + offset (constant 1 is the scale, constant 0
// the offset). Screen coordinates scale with the back buffer; world coordinates are
// scaled by the view scale and shifted by the camera point; the identity setting takes pixels.
#pragma once

#include "game/core/title_data.h"

namespace starvane {

struct ViewTuning {
  float screenScaleX = 0.0f;  // screen units per back-buffer width
  float screenScaleY = 0.0f;
  float worldScale = 0.0f;         // pixels per world unit on the back buffer
  float objectGlowScale = 0.0f;    // the same on the half-size target
  float particleGlowScale = 0.0f;  // and on the quarter-size target
  float objectGlowCentre = 0.0f;   // world origin as a share of the back-buffer size
  float particleGlowCentre = 0.0f;
};
ViewTuning BindViewTuning(const TitleData& data);
void SetViewTuning(const ViewTuning& tuning);

void SetScreenConstants();
void SetIdentityConstants();
void SetWorldConstants();
void SetObjectGlowConstants();
void SetParticleGlowConstants();

}  // namespace starvane
