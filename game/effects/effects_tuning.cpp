/*
 * Turns named title data entries into plain tuning records for the particles, their emitters and
 * the star field. Binding only builds and returns a record; storing it is a separate call, so a
 * bind that throws leaves the stored tuning as it was. The start-up code catches that error and
 * reports it before anything is built from the record.
 */
#include "game/effects/effects_tuning.h"

#include <algorithm>

namespace starvane {
namespace {

// Holds the zero defaults until SetParticleTuning runs, so InitParticles stores the tuning before
// it makes the pool.
ParticleTuning particleTuning;

std::array<float, 6> Palette(const TitleData& data, const char* name) {
  std::array<float, 6> table{};
  const std::vector<float> values = data.GetFloats(name, table.size());
  // The table has room for six floats, so the list returned for that count must not be longer.
  std::copy(values.begin(), values.end(), table.begin());
  return table;
}

}  // namespace

ParticleTuning BindParticleTuning(const TitleData& data) {
  // The initialisers must keep the order in which the struct declares its fields, and they are
  // evaluated in that order, so with two bad entries the earlier one is reported. A field left out
  // here would compile and quietly stay at 0. The last two values come from the 'lines' entries,
  // not the 'particles' ones.
  return ParticleTuning{
      .startLife = data.GetFloat("particles.start_life"),
      .speedDecay = data.GetFloat("particles.speed_decay"),
      .minSpeed = data.GetFloat("particles.min_speed"),
      .minSpeedValue = data.GetFloat("particles.min_speed_value"),
      .velocityGain = data.GetFloat("particles.velocity_gain"),
      .reflect = data.GetFloat("particles.reflect"),
      .blend = data.GetFloat("particles.blend"),
      .unit = data.GetFloat("particles.unit"),
      .fadeRate = data.GetFloat("particles.fade_rate"),
      .fadeCap = data.GetFloat("particles.fade_cap"),
      .fadeCapValue = data.GetFloat("particles.fade_cap_value"),
      .brightCapValue = data.GetFloat("particles.bright_cap_value"),
      .whiteFloorValue = data.GetFloat("particles.white_floor_value"),
      .whiteGain = data.GetFloat("particles.white_gain"),
      .glowAlpha = data.GetFloat("particles.glow_alpha"),
      .glowWidth = data.GetFloat("particles.glow_width"),
      .glowExtend = data.GetFloat("particles.glow_extend"),
      .coreSize = data.GetFloat("particles.core_size"),
      .hotSize = data.GetFloat("particles.hot_size"),
      .lineTexLow = data.GetFloat("lines.uv_low"),
      .lineTexHigh = data.GetFloat("lines.uv_high"),
  };
}

void SetParticleTuning(const ParticleTuning& tuning) {
  particleTuning = tuning;
}

// Hands out the stored record itself, not a copy, so a reference kept by a caller shows the values
// of a later SetParticleTuning.
const ParticleTuning& GetParticleTuning() {
  return particleTuning;
}

EmitterTuning BindEmitterTuning(const TitleData& data) {
  // Each colour channel has its own list of six values, so a palette change in the title data has
  // to touch all three lists alike.
  return EmitterTuning{
      .angleRange = data.GetFloat("emitters.angle_range"),
      .paletteRed = Palette(data, "emitters.palette_red"),
      .paletteGreen = Palette(data, "emitters.palette_green"),
      .paletteBlue = Palette(data, "emitters.palette_blue"),
      .jetSpeedSpread = data.GetFloat("emitters.jet_speed_spread"),
      .jetAngleJitter = data.GetFloat("emitters.jet_angle_jitter"),
      .jetSpeedJitter = data.GetFloat("emitters.jet_speed_jitter"),
      .seriesSpeedScale = data.GetFloat("emitters.series_speed_scale"),
      .explodeSpeedA = data.GetFloat("emitters.explode_speed_a"),
      .explodeSpeedB = data.GetFloat("emitters.explode_speed_b"),
      .explodeSpeedC = data.GetFloat("emitters.explode_speed_c"),
  };
}

StarFieldTuning BindStarFieldTuning(const TitleData& data) {
  // InitStarField binds this before it resets the stars; if an entry is refused it returns early
  // and no star is seeded.
  return StarFieldTuning{
      .rangeX = data.GetFloat("stars.range_x"),
      .rangeY = data.GetFloat("stars.range_y"),
      .twinkleRange = data.GetFloat("stars.twinkle_range"),
      .parallax = data.GetFloat("stars.parallax"),
      .wrapX = data.GetFloat("stars.wrap_x"),
      .wrapY = data.GetFloat("stars.wrap_y"),
      .fadeStep = data.GetFloat("stars.fade_step"),
      .fadeCap = data.GetFloat("stars.fade_cap"),
      .depthBright = data.GetFloat("stars.depth_bright"),
      .baseBright = data.GetFloat("stars.base_bright"),
      .twinkleCentre = data.GetFloat("stars.twinkle_centre"),
      .twinkleGain = data.GetFloat("stars.twinkle_gain"),
      .sizeBase = data.GetFloat("stars.size_base"),
  };
}

}  // namespace starvane
