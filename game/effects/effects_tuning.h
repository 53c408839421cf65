// The tuning of the particles, their emitters and the star field, bound once at start-up
// from the title data into plain records, so no update looks a value up by name.
#pragma once

#include <array>

#include "game/core/title_data.h"

namespace starvane {

struct ParticleTuning {
  float startLife = 0.0f;
  float speedDecay = 0.0f;     // speed lost per update; also the brightness below which life is cut
  float minSpeed = 0.0f;       // lowest decayed speed kept (compared) ...
  float minSpeedValue = 0.0f;  // ... and the speed used below it
  float velocityGain = 0.0f;
  float reflect = 0.0f;  // wall reflection factor; speed offset of the whitening
  // Wall damping, speed to brightness, colour approach rate, faint-life factor and the
  // whitening of the hot quad.
  float blend = 0.0f;
  // Whitening factor and half length of the streak direction; the emitters' speed step.
  float unit = 0.0f;
  float fadeRate = 0.0f;
  float fadeCap = 0.0f;
  float fadeCapValue = 0.0f;
  float brightCapValue = 0.0f;
  float whiteFloorValue = 0.0f;
  float whiteGain = 0.0f;
  float glowAlpha = 0.0f;
  float glowWidth = 0.0f;
  float glowExtend = 0.0f;
  float coreSize = 0.0f;
  float hotSize = 0.0f;
  float lineTexLow = 0.0f;  // the sharp quads' texture coordinates
  float lineTexHigh = 0.0f;
};
ParticleTuning BindParticleTuning(const TitleData& data);
void SetParticleTuning(const ParticleTuning& tuning);
const ParticleTuning& GetParticleTuning();

struct EmitterTuning {
  float angleRange = 0.0f;  // a full turn
  std::array<float, 6> paletteRed{};
  std::array<float, 6> paletteGreen{};
  std::array<float, 6> paletteBlue{};
  float jetSpeedSpread = 0.0f;
  float jetAngleJitter = 0.0f;
  float jetSpeedJitter = 0.0f;
  float seriesSpeedScale = 0.0f;
  float explodeSpeedA = 0.0f;
  float explodeSpeedB = 0.0f;
  float explodeSpeedC = 0.0f;
};
EmitterTuning BindEmitterTuning(const TitleData& data);
void SetEmitterTuning(const EmitterTuning& tuning);

struct StarFieldTuning {
  float rangeX = 0.0f;  // seeding area
  float rangeY = 0.0f;
  float twinkleRange = 0.0f;
  float parallax = 0.0f;
  float wrapX = 0.0f;
  float wrapY = 0.0f;
  float fadeStep = 0.0f;
  float fadeCap = 0.0f;
  float depthBright = 0.0f;
  float baseBright = 0.0f;  // also the twinkle threshold
  float twinkleCentre = 0.0f;
  float twinkleGain = 0.0f;
  float sizeBase = 0.0f;
};
StarFieldTuning BindStarFieldTuning(const TitleData& data);
void SetStarFieldTuning(const StarFieldTuning& tuning);

}  // namespace starvane
