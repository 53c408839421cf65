/*
 * Turns a source's position and facing into distance, angles, gains and channel amplitudes for one
 * voice. Evaluate3DSound computes the distance first, because the curves and the blend toward the
 * spread gains depend on it, then the angles, cone, curves and panning. Curve and cone parameters
 * come from the node's inputs with a default for each empty slot. Distance and cone gains are
 * returned separately and are not multiplied into the amplitudes, so the caller has to apply them.
 */
#include "sound/engine/sound_3d_model.h"

#include <cmath>
#include <new>

#include "sound/engine/sound_tuning.h"
#include "sound/engine/speaker_panning.h"

namespace starvane {
namespace {

// The input's value, or `empty` when the slot names no node.
float Input(PositionedSound& node, Sound3DInput slot, float empty) {
  // Asks the node for the value on every call, so moving or repeating a call changes the order in
  // which inputs are read.
  const int16_t index = node.inputs[slot];
  return index == -1 ? empty : node.InputValue(index);
}

bool Present(const PositionedSound& node, Sound3DInput slot) {
  return node.inputs[slot] != -1;
}

// 1.0 up to the minimum distance m, 0.0 from the maximum M on, and between them a squared
// fall-off divided by the rolloff term; `inside` scales the value between m and M.
float DistanceCurve(float d, float m, float big_m, float rolloff, float inside) {
  // Testing the minimum first means that m >= M gives a plain step from 1 to 0 and never reaches
  // the division by span. With m = 1, M = 3, d = 2 and rolloff 0.5, falloff is 1 - 3/8 = 0.625,
  // the rolloff term is 2.5 and the result is 0.25 * inside.
  if (d <= m) {
    return 1.0f;
  }
  if (d >= big_m) {
    return 0.0f;
  }
  const float m2 = m * m;
  const float beyond = d * d - m2;
  const float span = big_m * big_m - m2;
  const float falloff = 1.0f - beyond / span;
  const float rolloff_term = 1.0f + rolloff * beyond / m2;
  return falloff / rolloff_term * inside;
}

float Dot(const SoundVector& a, const SoundVector& b) {
  return std::fma(a.z, b.z, std::fma(a.y, b.y, a.x * b.x));
}

float Atan2(float y, float x) {
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

// The cone's gain and effect level for the unit direction `toward` (source to listener).
void EvaluateCone(PositionedSound& node, const SoundVector& toward, const SoundVector& facing,
                  float half, Sound3DResult& result) {
  // Without an inner angle there is no cone: the inner levels apply in all directions and the
  // outer inputs are not read.
  if (!Present(node, kConeInnerAngle)) {
    result.coneGain = Input(node, kConeInnerGain, 1.0f);
    result.coneEffectLevel = Input(node, kConeInnerEffectLevel, 1.0f);
    return;
  }
  const Sound3DTuning& t = GetSoundEngineTuning().positional;
  const float c = Dot(toward, facing);
  float angle;
  if (c > 1.0f) {
    angle = 0.0f;  // rounding above 1 would make acos a NaN
  } else if (c < t.lowerCosine) {
    angle = t.halfTurn;
  } else {
    angle = static_cast<float>(std::acos(static_cast<double>(c)));
  }
  // Both angles must be on the same scale before they are compared; 0 means the source faces the
  // listener directly.
  const float f = angle * t.angleUnit;
  const float g = Input(node, kConeInnerAngle, 0.0f) * t.coneAngleFactor;
  const float h = Present(node, kConeOuterAngle)
                      ? Input(node, kConeOuterAngle, 0.0f) * t.coneAngleFactor
                      : 1.0f;
  float outside;
  // The inner test comes first, so an outer angle at or below the inner one gives a hard edge
  // instead of a division by zero.
  if (f <= g) {
    outside = 0.0f;
  } else if (f >= h) {
    outside = 1.0f;
  } else {
    outside = (f - g) / (h - g);
  }
  // The square root moves the levels quickly just past the inner cone: outside = 0.25 gives s =
  // 0.5, so gains of 1.0 inside and 0.2 outside give 0.6.
  const float s = std::sqrt(outside);
  const float gain_in = Input(node, kConeInnerGain, 1.0f);
  // An empty outer gain follows the inner gain, scaled by the half factor, rather than a fixed
  // default.
  const float gain_out = Input(node, kConeOuterGain, gain_in * half);
  const float effect_in = Input(node, kConeInnerEffectLevel, 1.0f);
  const float effect_out = Input(node, kConeOuterEffectLevel, effect_in * half);
  result.coneGain = std::fma(gain_out - gain_in, s, gain_in);
  result.coneEffectLevel = std::fma(effect_out - effect_in, s, effect_in);
  if (node.levelCopy < 0.0f) {
    node.levelCopy = 0.0f;
  }
}

}  // namespace

SoundContext* BuildSoundContext(void* block) {
  // Constructs in the caller's storage and does not own it; the caller must rule out a null block
  // first.
  auto* context = new (block) SoundContext();
  SetIdentity(context->listenerTransform);
  SetIdentity(context->inverseListenerTransform);
  float inverse[16];
  InvertRigidTransform(inverse, context->listenerTransform);
  CopyTransform(context->inverseListenerTransform, inverse);
  const Sound3DTuning& t = GetSoundEngineTuning().positional;
  context->gainRolloffScale = t.gainRolloffScale;
  context->effectRolloffScale = t.effectRolloffScale;
  context->distanceScale = 1.0f;
  return context;
}

void Evaluate3DSound(PositionedSound& node, const SoundContext& context,
                     const SoundVector& position, const SoundVector& direction,
                     Sound3DResult& result) {
  const SoundEngineTuning& engine = GetSoundEngineTuning();
  const Sound3DTuning& t = engine.positional;
  const float half = engine.halfFactor;
  // Starts at 1 on every call, so for a node with several voices the flag left behind is that of
  // the last voice evaluated.
  node.audible = 1;
  node.levelCopy = node.BankLevel();

  const float* listener = context.listenerTransform + 12;
  SoundVector rel{listener[0] - position.x, listener[1] - position.y, listener[2] - position.z};
  if (VectorLength(rel) == 0.0f) {
    rel.z = 1.0f;  // a source at the listener is heard from straight ahead, at distance 1
  }
  const float offset = Input(node, kDistanceOffset, 0.0f);
  // The offset is in unscaled units: length 10, offset 2 and scale 4 give 2. The scale must not be
  // zero.
  result.distance = (VectorLength(rel) - offset) / context.distanceScale;
  if (0.0f > result.distance) {
    result.distance = 0.0f;
  }
  const SoundVector toward = Normalize3(rel);

  const SoundVector local = TransformVector(context.inverseListenerTransform, position);
  result.azimuth = Atan2(local.x, local.z);
  // The absolute z measures elevation from the nearer horizontal direction, so a source at (0, 1,
  // -1) is at pi/4, the same as one at (0, 1, 1).
  result.elevation = Atan2(local.y, std::fabs(local.z));

  EvaluateCone(node, toward, direction, half, result);

  const float d = result.distance;
  const float gain_min = Input(node, kGainMinDistance, 1.0f);
  const float gain_max = Input(node, kGainMaxDistance, t.defaultMaxDistance);
  const float gain_rolloff = context.gainRolloffScale * half * Input(node, kGainRolloff, 1.0f);
  result.distanceGain = DistanceCurve(d, gain_min, gain_max, gain_rolloff, 1.0f);
  const float effect_min = Input(node, kEffectMinDistance, t.defaultMinDistance);
  const float effect_max = Input(node, kEffectMaxDistance, t.defaultMaxDistance);
  const float effect_rolloff =
      half * context.effectRolloffScale * Input(node, kEffectRolloff, 1.0f);
  const float effect_curve =
      DistanceCurve(d, effect_min, effect_max, effect_rolloff, t.effectCurveFactor);
  // The offset is added after the curve, so past the maximum distance the effect level is the
  // offset times the scale, not necessarily zero.
  result.effectLevel = (effect_curve + t.effectLevelOffset) * Input(node, kEffectLevelScale, 1.0f);

  if (result.distanceGain == 0.0f || result.coneGain == 0.0f || node.levelCopy == 0.0f) {
    node.audible = 0;
  }

  const SpeakerGainSet& speakers = SpeakerGains();
  std::array<float, 6> pan{};
  ComputeSpeakerGains(pan, result.azimuth, speakers.spreadDistance, speakers.panning[0],
                      speakers.panning[1]);
  // Closer than the spread distance the source blends toward the spread gains.
  const float blend = d <= speakers.spreadDistance ? d / speakers.spreadDistance : 1.0f;

  float level = node.levelCopy * Input(node, kLevelScale, 1.0f) * t.levelFactor;
  // Mute wins over solo. Zeroing the level also silences all six amplitudes, since each is derived
  // from it.
  if ((t.solo != 0 && node.soloed == 0) || node.muted != 0) {
    node.audible = 0;
    level = 0.0f;
  }
  const float panned = blend * level;
  const float spread = (1.0f - blend) * level;
  // The shares are power shares; their square roots are amplitudes.
  for (size_t k = 0; k < 5; ++k) {
    // With blend 0.25, level 1, a pan share of 0.8 and a spread share of 0.2, the power is 0.2 +
    // 0.15 = 0.35 and the amplitude about 0.59.
    result.amplitudes[k] = std::sqrt(std::fma(panned, pan[k], spread * speakers.spreadGains[k]));
  }
  // The sixth channel takes the full level, independent of direction and blend.
  result.amplitudes[5] = std::sqrt(level);
}

}  // namespace starvane
