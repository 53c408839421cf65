/*
 * Turns positions, speeds and colours into particles for the pool. The bursts, jets and series all
 * go through EmitParticle, which makes a velocity from an angle and a speed and calls AddParticle.
 * Ranges come from two places, the emitter tuning stored here by SetEmitterTuning and the unit
 * speed of the particle tuning, so both must be set before anything is emitted.
 */
#include "game/effects/particle_emitters.h"

#include <cmath>

#include "game/core/random.h"
#include "game/effects/effects_tuning.h"
#include "game/effects/particles.h"

namespace starvane {
namespace {

EmitterTuning tuning;

constexpr int32_t kJetParticles = 25;
constexpr int32_t kExplodeCountLarge = 15;
constexpr int32_t kExplodeCountSmall = 5;

const Point2 kAtRest{0.0f, 0.0f};

}  // namespace

void SetEmitterTuning(const EmitterTuning& value) {
  tuning = value;
}

void EmitParticle(const Point2* position, const Point2* baseVelocity, float angle, float speed,
                  float red, float green, float blue, uint32_t flags) {
  // Cosine and sine are taken in double and rounded to float before the fused multiply-add;
  // another precision could change the last bits. Angle 0 at speed 3 on a base of (1, 2) gives (4,
  // 2).
  const double a = angle;
  const Point2 velocity{std::fma(static_cast<float>(std::cos(a)), speed, baseVelocity->x),
                        std::fma(static_cast<float>(std::sin(a)), speed, baseVelocity->y)};
  const Colour colour{red, green, blue, 1.0f};
  AddParticle(position, &velocity, &colour, flags);
}

void SpawnParticleBurst(const Point2* position, const Point2* velocity, int32_t count, float speed,
                        float red, float green, float blue) {
  const float unit = GetParticleTuning().unit;
  for (int32_t k = 0; k < 2 * count; ++k) {
    // Each draw gets its own statement because C++ does not fix the order in which arguments are
    // evaluated; drawing inside the call could swap speed and angle.
    const float extra = RandomFloat(unit);
    const float angle = RandomFloat(tuning.angleRange);
    EmitParticle(position, velocity, angle, speed + extra, red, green, blue, 0);
  }
  for (int32_t k = 0; k < 4 * count; ++k) {
    const float s = RandomFloat(speed);
    const float angle = RandomFloat(tuning.angleRange);
    EmitParticle(position, velocity, angle, unit + s, red, green, blue, 0);
  }
}

void RandomParticleColour(float* red, float* green, float* blue) {
  // One index serves all three channels, so the colour is a whole palette entry and not a mix.
  const int32_t k = RandomPaletteIndex();
  *red = tuning.paletteRed[k];
  *green = tuning.paletteGreen[k];
  *blue = tuning.paletteBlue[k];
}

// The colour is drawn before the burst, so even a count of 0 uses up that draw.
void SpawnExplosion(const Point2* position, int32_t count, float speed) {
  float red = 0.0f, green = 0.0f, blue = 0.0f;
  RandomParticleColour(&red, &green, &blue);
  SpawnParticleBurst(position, &kAtRest, count, speed, red, green, blue);
}

// Direction and base speed are drawn once for the whole jet; each particle then strays from them
// only by its own jitter, which keeps the jet narrow.
void EmitDirectedParticlesAt(const Point2* position, float red, float green, float blue) {
  const float unit = GetParticleTuning().unit;
  const float direction = RandomFloat(1.0f) * tuning.angleRange;
  const float baseSpeed = std::fma(RandomFloat(1.0f), tuning.jetSpeedSpread, unit);
  for (int32_t k = 0; k < kJetParticles; ++k) {
    const float ds = RandomSigned(tuning.jetSpeedJitter);
    const float da = RandomSigned(tuning.jetAngleJitter);
    EmitParticle(position, &kAtRest, direction + da, baseSpeed + ds, red, green, blue, 0);
  }
}

void EmitParticleSeries(const Point2* position, int32_t count) {
  for (int32_t k = 0; k < count; ++k) {
    const float c = RandomFloat(1.0f);
    const float a = RandomFloat(1.0f);
    // Squaring c favours low speeds: c = 0.5 gives only 0.25 of seriesSpeedScale. The speed's draw
    // comes before the angle's, though the angle is passed first.
    EmitParticle(position, &kAtRest, a * tuning.angleRange, c * c * tuning.seriesSpeedScale, 1.0f,
                 1.0f, 1.0f, 0);
  }
}

}  // namespace starvane
