// Random numbers of the title: uniform floats and 2-D vectors drawn from the calling
// thread's C runtime generator. Each operation draws in a fixed order, so the order of
// calls decides every value; all arithmetic is single precision.
#pragma once

#include <cstdint>

#include "game/core/title_data.h"

namespace starvane {

struct RandomTuning {
  float unitScale = 0.0f;    // maps the generator's range onto [0, 1)
  float signedRange = 0.0f;  // RandomSigned draws RandomFloat(signedRange) - 1
};
RandomTuning BindRandomTuning(const TitleData& data);
void SetRandomTuning(const RandomTuning& tuning);

// A value from 0 up to `scale`; one draw.
float RandomFloat(float scale);
// A value from -scale up to `scale`; one draw.
float RandomSigned(float scale);
// Both components from -scale to scale; y is drawn first.
void RandomVector2(Point2* v, float scale);
// A random point of the arena; y is drawn first.
void RandomVector2B(Point2* v);
// One of the six palette entries (0 to 5), both modes' colour pick; one draw.
int32_t RandomPaletteIndex();

}  // namespace starvane
