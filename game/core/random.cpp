/*
 * Scales draws of the C runtime's rand() by tuning that must be set first; RandomSigned shifts a
 * RandomFloat draw, and the vector functions call it once per component.
 */
#include "game/core/random.h"

#include "console/crt/rand.h"
#include "game/core/arena.h"

namespace starvane {
namespace {

RandomTuning tuning;

}  // namespace

RandomTuning BindRandomTuning(const TitleData& data) {
  return RandomTuning{
      .unitScale = data.GetFloat("random.unit_scale"),
      .signedRange = data.GetFloat("random.signed_range"),
  };
}

void SetRandomTuning(const RandomTuning& value) {
  tuning = value;
}

float RandomFloat(float scale) {
  float r = static_cast<float>(console::crt::rand());
  float w = tuning.unitScale * scale;
  return w * r;
}

float RandomSigned(float scale) {
  float u = RandomFloat(tuning.signedRange);
  // With a signedRange of 2, u runs from 0 up to 2 and this from -1 up to 1.
  float centred = u - 1.0f;
  return centred * scale;
}

void RandomVector2(Point2* v, float scale) {
  // Separate statements fix the draw order; swapping them would change the vectors a given seed
  // produces.
  v->y = RandomSigned(scale);
  v->x = RandomSigned(scale);
}

void RandomVector2B(Point2* v) {
  const ArenaTuning& arena = GetArenaTuning();
  v->y = RandomSigned(arena.halfHeight);
  v->x = RandomSigned(arena.halfWidth);
}

int32_t RandomPaletteIndex() {
  return console::crt::rand() % 6;
}

}  // namespace starvane
