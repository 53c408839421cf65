// The 3-D model against the same formulas worked in double precision, the order it reads
// its inputs in, and the rigid transforms it rests on.
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#include <gtest/gtest.h>

#include "sound/engine/sound_3d_model.h"
#include "sound/engine/sound_tuning.h"
#include "tests/sound_engine/sound_3d_test_support.h"

namespace starvane::testing {
namespace {

constexpr double kPi = std::numbers::pi;
// These constants repeat values of the tuning that Use3DTestTuning installs; if one side changes
// alone, the reference and the model drift apart.
constexpr double kH = 0.5;       // half factor and the spread gains' front share
constexpr double kK5 = 0.5;      // panned front share
constexpr double kSpread = 1.0;  // spread distance
constexpr double kEffectStep = 0.5;

using Inputs = std::array<std::optional<double>, kSound3DInputCount>;

// The reference's results in double precision, matching Sound3DResult field by field, plus the
// audible flag that the model writes to the node.
struct Expected {
  double distance, azimuth, elevation, distanceGain, coneGain, effectLevel, coneEffectLevel;
  std::array<double, 6> amplitudes;
  bool audible;
};

// An empty input is not the same as 0: it takes the default of the step that reads it.
double Or(const std::optional<double>& v, double empty) {
  return v ? *v : empty;
}

// Full gain up to m, silence from big_m, and in between a fall with the squared distance that r
// steepens. The order of the tests keeps m equal to big_m from dividing by zero. For d = 4, m = 1,
// big_m = 100 and r = 0.5: (1 - 15 / 9999) / (1 + 7.5), about 0.1175.
double Curve(double d, double m, double big_m, double r) {
  if (d <= m) {
    return 1.0;
  }
  if (d >= big_m) {
    return 0.0;
  }
  return (1.0 - (d * d - m * m) / (big_m * big_m - m * m)) / (1.0 + r * (d * d - m * m) / (m * m));
}

// The listener sits at the origin facing +z.
Expected Reference(std::array<double, 3> p, std::array<double, 3> facing, const Inputs& in,
                   bool muted) {
  Expected e{};
  // Points from the source to the listener, as the cone test needs; the azimuth and elevation
  // below use p, the opposite direction.
  std::array<double, 3> rel = {-p[0], -p[1], -p[2]};
  double length = std::sqrt(rel[0] * rel[0] + rel[1] * rel[1] + rel[2] * rel[2]);
  // A source exactly at the listener has no direction. It counts as one unit away along +z, which
  // avoids a division by zero and gives distance 1, not 0.
  if (length == 0.0) {
    rel = {0.0, 0.0, 1.0};
    length = 1.0;
  }
  // The offset cannot push the distance below zero: at (3, 0, 4) the length is 5, and an offset of
  // 7 gives 0.
  e.distance = std::max(0.0, length - Or(in[kDistanceOffset], 0.0));
  // Zero is straight ahead, positive angles lean towards +x, and a source straight behind gives
  // pi.
  e.azimuth = std::atan2(p[0], p[2]);
  // Taking |z| keeps the elevation within a quarter turn up or down, behind the listener as well
  // as in front. The x offset plays no part.
  e.elevation = std::atan2(p[1], std::fabs(p[2]));
  // Without an inner angle the cone is off and the facing is ignored. The inner values then apply
  // in every direction, even if outer ones are set.
  if (!in[kConeInnerAngle]) {
    e.coneGain = Or(in[kConeInnerGain], 1.0);
    e.coneEffectLevel = Or(in[kConeInnerEffectLevel], 1.0);
  } else {
    const double c = (rel[0] * facing[0] + rel[1] * facing[1] + rel[2] * facing[2]) / length;
    // Rounding can lift the dot product just above 1, where acos returns NaN; the case with facing
    // -1.0000001 covers this.
    const double angle = c > 1.0 ? 0.0 : std::acos(c) * 180.0 / kPi;
    // Cone angles are full widths, so they are halved to compare with the angle off the axis. The
    // 1 degree used for an empty outer angle is already a half width.
    const double inner = *in[kConeInnerAngle] / 2.0;
    const double outer = in[kConeOuterAngle] ? *in[kConeOuterAngle] / 2.0 : 1.0;
    // Testing the inner edge first means equal edges never reach the division. For widths 40 and
    // 80 and a facing 30 degrees off, i = (30 - 20) / (40 - 20) = 0.5.
    const double i = angle <= inner   ? 0.0
                     : angle >= outer ? 1.0
                                      : (angle - inner) / (outer - inner);
    const double gIn = Or(in[kConeInnerGain], 1.0);
    // An empty outer gain follows the inner one at half its value: an inner gain of 0.8 gives 0.4
    // when facing away.
    const double gOut = Or(in[kConeOuterGain], gIn * kH);
    const double eIn = Or(in[kConeInnerEffectLevel], 1.0);
    const double eOut = Or(in[kConeOuterEffectLevel], eIn * kH);
    // The square root makes the change fastest near the inner edge. With i = 0.5 and gains 1 and
    // 0.2, the result is 1 - 0.8 * 0.7071, about 0.434.
    e.coneGain = gIn + (gOut - gIn) * std::sqrt(i);
    e.coneEffectLevel = eIn + (eOut - eIn) * std::sqrt(i);
  }
  const double d = e.distance;
  e.distanceGain = Curve(d, Or(in[kGainMinDistance], 1.0), Or(in[kGainMaxDistance], 100.0),
                         kH * Or(in[kGainRolloff], 1.0));
  const double em = Or(in[kEffectMinDistance], 1.0);
  double effect = Curve(d, em, Or(in[kEffectMaxDistance], 100.0), kH * Or(in[kEffectRolloff], 1.0));
  // Beyond the minimum distance the effect level drops at once by half, on top of the curve. At
  // exactly the minimum it is still full, which is why one case sits at 2.0001 with a minimum of
  // 2.
  if (d > em) {
    effect *= kEffectStep;
  }
  e.effectLevel = effect * Or(in[kEffectLevelScale], 1.0);
  const double level = muted ? 0.0 : Or(in[kLevelScale], 1.0);
  // Weight of the panned share: 0 at the listener, where the spread gains apply alone, rising to 1
  // at the spread distance and staying there.
  const double b = d <= kSpread ? d / kSpread : 1.0;
  const std::array<double, 6> pan = {kK5, kK5, 0, 0, 0, 0};
  const std::array<double, 6> spread = {kH, kH, 0, 0, 0, 0};
  for (int k = 0; k < 5; ++k) {
    // The shares are mixed as powers, and the root turns the sum into an amplitude. At level 1 the
    // first two channels get sqrt(0.5), about 0.707, and the next three 0.
    e.amplitudes[k] = std::sqrt(b * level * pan[k] + (1.0 - b) * level * spread[k]);
  }
  // The sixth channel takes the whole level without panning. Distance and cone gains are not part
  // of any amplitude; they are returned on their own.
  e.amplitudes[5] = std::sqrt(level);
  e.audible = !muted && e.distanceGain != 0.0 && e.coneGain != 0.0;
  return e;
}

// The tolerance is 1e-5 absolute for values up to 1 and relative above that, so large distances
// are not held to more digits than a float has.
void ExpectNear(double actual, double expected, const char* what) {
  EXPECT_NEAR(actual, expected, 1e-5 * std::max(1.0, std::fabs(expected))) << what;
}

struct Case {
  const char* what;
  std::array<double, 3> position;
  std::array<double, 3> facing;
  // Inputs not listed here stay empty, so each case also exercises the defaults.
  std::vector<std::pair<Sound3DInput, double>> inputs;
  bool muted = false;
};

TEST(Sound3DModel, MatchesTheDoublePrecisionFormulas) {
  Use3DTestTuning();
  const Case cases[] = {
      {"at the listener: distance 1, straight ahead", {0, 0, 0}, {0, 0, 1}, {}},
      {"at the listener, offset beyond it: distance 0, full spread",
       {0, 0, 0},
       {0, 0, 1},
       {{kDistanceOffset, 3.0}}},
      {"straight behind", {0, 0, -10}, {0, 0, 1}, {}},
      {"to the side and above", {3, 2, 4}, {0, 0, 1}, {}},
      {"offset beyond the distance", {3, 0, 4}, {0, 0, 1}, {{kDistanceOffset, 7.0}}},
      {"facing the listener, the dot product just above 1",
       {0, 0, 5},
       {0, 0, -1.0000001},
       {{kConeInnerAngle, 30}, {kConeOuterAngle, 90}}},
      {"cone off: inner values",
       {0, 0, 5},
       {0, 0, 1},
       {{kConeInnerGain, 0.7}, {kConeInnerEffectLevel, 0.6}, {kConeOuterGain, 0.1}}},
      {"facing away, outer angle empty: 1 degree",
       {0, 0, 5},
       {0, 0, 1},
       {{kConeInnerAngle, 0}, {kConeInnerGain, 0.8}}},
      {"half-way between the cone angles",
       {0, 0, 5},
       {0, -0.5, -0.8660254},
       {{kConeInnerAngle, 40},
        {kConeOuterAngle, 80},
        {kConeOuterGain, 0.2},
        {kConeOuterEffectLevel, 0.4}}},
      {"at the gain curve's minimum",
       {0, 0, 2},
       {0, 0, 1},
       {{kGainMinDistance, 2}, {kGainMaxDistance, 8}}},
      {"at the gain curve's maximum: silent",
       {0, 0, 8},
       {0, 0, 1},
       {{kGainMinDistance, 2}, {kGainMaxDistance, 8}}},
      {"between the curves' distances, rolloffs and scales",
       {0, 3, 4},
       {0, 0, 1},
       {{kGainRolloff, 2},
        {kEffectMinDistance, 2},
        {kEffectMaxDistance, 20},
        {kEffectRolloff, 0.5},
        {kEffectLevelScale, 0.8},
        {kLevelScale, 0.25}}},
      {"just beyond the effect curve's minimum: the step",
       {0, 0, 2.0001},
       {0, 0, 1},
       {{kEffectMinDistance, 2}}},
      {"muted", {0, 0, 5}, {0, 0, 1}, {{kConeInnerGain, 0.9}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakePositioned node;
    Inputs in{};
    for (const auto& [slot, value] : c.inputs) {
      node.Set(slot, static_cast<float>(value));
      // Narrowing the reference's input to float first keeps the rounding of values such as 0.7
      // from counting as an error of the model.
      in[slot] = static_cast<float>(value);  // the model sees the single-precision value
    }
    node.muted = c.muted ? 1 : 0;
    // Raw stack storage with the size and alignment of the context, which BuildSoundContext fills
    // in.
    alignas(SoundContext) unsigned char block[sizeof(SoundContext)];
    const SoundContext& context = *BuildSoundContext(block);
    const SoundVector position{float(c.position[0]), float(c.position[1]), float(c.position[2])};
    const SoundVector facing{float(c.facing[0]), float(c.facing[1]), float(c.facing[2])};
    Sound3DResult r;
    Evaluate3DSound(node, context, position, facing, r);

    // Taken back from the float vector, again so that both sides start from the same rounded
    // numbers.
    std::array<double, 3> p = {position.x, position.y, position.z};
    const Expected e = Reference(p, {facing.x, facing.y, facing.z}, in, c.muted);
    ExpectNear(r.distance, e.distance, "distance");
    ExpectNear(r.azimuth, e.azimuth, "azimuth");
    ExpectNear(r.elevation, e.elevation, "elevation");
    ExpectNear(r.distanceGain, e.distanceGain, "distance gain");
    ExpectNear(r.coneGain, e.coneGain, "cone gain");
    ExpectNear(r.effectLevel, e.effectLevel, "effect level");
    ExpectNear(r.coneEffectLevel, e.coneEffectLevel, "cone effect level");
    for (int k = 0; k < 6; ++k) {
      ExpectNear(r.amplitudes[k], e.amplitudes[k], "amplitude");
    }
    EXPECT_EQ(node.audible, e.audible ? 1 : 0);
    // The level copy is 1 in every case, including the muted one and the one with a level scale of
    // 0.25.
    EXPECT_EQ(node.levelCopy, 1.0f);
  }
}

TEST(Sound3DModel, ReadsEachInputOnceInTheOrderOfItsSteps) {
  Use3DTestTuning();
  FakePositioned node;
  // Every slot gets a value, because an empty inner angle would turn the cone off and its other
  // inputs might go unread.
  for (uint32_t slot = 0; slot < kSound3DInputCount; ++slot) {
    node.Set(static_cast<Sound3DInput>(slot), 1.0f);
  }
  alignas(SoundContext) unsigned char block[sizeof(SoundContext)];
  Sound3DResult r;
  Evaluate3DSound(node, *BuildSoundContext(block), {0, 0, 4}, {0, 0, 1}, r);
  const std::vector<Sound3DInput> order = {
      kDistanceOffset,       kConeInnerAngle,    kConeOuterAngle,
      kConeInnerGain,        kConeOuterGain,     kConeInnerEffectLevel,
      kConeOuterEffectLevel, kGainMinDistance,   kGainMaxDistance,
      kGainRolloff,          kEffectMinDistance, kEffectMaxDistance,
      kEffectRolloff,        kEffectLevelScale,  kLevelScale};
  // Comparing the whole list catches a repeated, missing or reordered read as well as an extra
  // one.
  EXPECT_EQ(node.reads, order) << "the send and second-effect inputs are never read";
}

TEST(Sound3DModel, SoloSilencesEveryNodeButTheSoloedOnes) {
  Use3DTestTuning();
  // Changes one field in a copy of the installed tuning and installs that. The other tests of the
  // model begin with Use3DTestTuning, so the solo setting does not carry over to them.
  SoundEngineTuning tuning = GetSoundEngineTuning();
  tuning.positional.solo = 1;
  SetSoundEngineTuning(tuning);
  alignas(SoundContext) unsigned char block[sizeof(SoundContext)];
  const SoundContext& context = *BuildSoundContext(block);
  for (uint8_t soloed : {0, 1}) {
    FakePositioned node;
    node.soloed = soloed;
    Sound3DResult r;
    Evaluate3DSound(node, context, {0, 0, 4}, {0, 0, 1}, r);
    EXPECT_EQ(node.audible, soloed);
    // The sixth amplitude is the root of the level alone, so it shows directly whether the node
    // was silenced: 1 or 0.
    EXPECT_EQ(r.amplitudes[5], soloed ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(r.distanceGain, float(Curve(4, 1, 100, kH)))
        << "the curves are still worked out";
  }
}

TEST(SoundTransform, TheRigidInverseUndoesTheTransform) {
  // A quarter turn about y, then a translation.
  float m[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 5, -2, 3, 1};
  float inverse[16];
  InvertRigidTransform(inverse, m);
  const SoundVector p{1.5f, 2.0f, -4.0f};
  // Vectors multiply from the left, with the translation in elements 12 to 14: x becomes z + 5 =
  // 1, y becomes 2 - 2 = 0, and z becomes -x + 3 = 1.5.
  const SoundVector moved = TransformVector(m, p);
  EXPECT_FLOAT_EQ(moved.x, -4.0f + 5.0f);
  EXPECT_FLOAT_EQ(moved.y, 2.0f - 2.0f);
  EXPECT_FLOAT_EQ(moved.z, -1.5f + 3.0f);
  // The inverse must undo the translation as well as the turn to arrive back at p.
  const SoundVector back = TransformVector(inverse, moved);
  EXPECT_FLOAT_EQ(back.x, p.x);
  EXPECT_FLOAT_EQ(back.y, p.y);
  EXPECT_FLOAT_EQ(back.z, p.z);
  // The unit x vector picks out the first row, (0, 0, -1). Had the translation been added, z would
  // be 2.
  const SoundVector turned = RotateVectorByTransform(m, {1, 0, 0});
  EXPECT_FLOAT_EQ(turned.z, -1.0f) << "no translation";
  EXPECT_EQ(inverse[15], 1.0f);
}

}  // namespace
}  // namespace starvane::testing
