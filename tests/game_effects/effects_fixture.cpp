/*
 * Puts the effects code into a known state for each test and lets tests predict its random
 * choices. SetUp points the program's global state at one shared device, installs the fixed
 * tunings and then makes the particle pool. GeneratorValues lists what a fresh thread's generator
 * gives, and RandomFloatOf turns such a value into the float the effects code should get, so a
 * test can replay an emitter run through OnFreshThread. The vertex readers expose the memory of
 * the particle buffers for checking.
 */
#include "tests/game_effects/effects_fixture.h"

#include <thread>

#include "console/crt/rand.h"
#include "game/core/arena.h"
#include "game/core/frame_step.h"
#include "game/core/random.h"
#include "game/display/display_device.h"
#include "game/display/primitives.h"
#include "game/display/quad_batch.h"
#include "game/effects/particle_buffers.h"
#include "game/effects/particles.h"

namespace starvane::testing {
namespace {

// Shared by RandomFloatOf and the random tuning in SetUp, which must agree for predictions to
// hold. A generator value of 16384 becomes 0.5 at scale 1.
constexpr float kUnitScale = 1.0f / 32768.0f;

const Vertex2D* Contents(console::gfx::VertexBuffer* buffer) {
  // Locking gives the buffer's memory; nothing is written through it here.
  auto* v = static_cast<const Vertex2D*>(console::gfx::LockVertexBuffer(buffer, 0, 0, 0));
  // The pointer is still read after unlocking, which works because the buffers here are plain
  // memory that stays in place.
  console::gfx::UnlockVertexBuffer(buffer);
  return v;
}

}  // namespace

ParticleTuning TestParticleTuning() {
  return ParticleTuning{
      .startLife = 2.0f,
      .speedDecay = 0.02f,
      .minSpeed = 0.1f,
      .minSpeedValue = 0.05f,
      .velocityGain = 0.975f,
      .reflect = 2.0f,
      .blend = 0.5f,
      .unit = 1.0f,
      .fadeRate = 1.25f,
      .fadeCap = 1.0f,
      .fadeCapValue = 0.9f,
      .brightCapValue = 1.0f,
      .whiteFloorValue = 0.0f,
      .whiteGain = 1.0f,
      .glowAlpha = 0.5f,
      .glowWidth = 1.5f,
      .glowExtend = 1.0f,
      .coreSize = 0.5f,
      .hotSize = 0.25f,
      .lineTexLow = 0.3f,
      .lineTexHigh = 0.7f,
  };
}

// A palette colour is read across the three arrays at one index: colour 0 is (1.0, 0.2, 0.15). All
// three need the same number of entries.
EmitterTuning TestEmitterTuning() {
  return EmitterTuning{
      .angleRange = 6.2831855f,
      .paletteRed = {1.0f, 1.0f, 1.0f, 0.25f, 0.25f, 1.0f},
      .paletteGreen = {0.2f, 0.5f, 0.95f, 1.0f, 0.5f, 0.25f},
      .paletteBlue = {0.15f, 0.1f, 0.2f, 0.3f, 1.0f, 0.95f},
      .jetSpeedSpread = 2.0f,
      .jetAngleJitter = 0.12f,
      .jetSpeedJitter = 0.4f,
      .seriesSpeedScale = 8.0f,
      .explodeSpeedA = 4.0f,
      .explodeSpeedB = 2.5f,
      .explodeSpeedC = 3.0f,
  };
}

// The ranges equal the wrap sizes, a relation the authored data is tested for as well.
StarFieldTuning TestStarFieldTuning() {
  return StarFieldTuning{
      .rangeX = 1280.0f,
      .rangeY = 720.0f,
      .twinkleRange = 8.0f,
      .parallax = -0.5f,
      .wrapX = 1280.0f,
      .wrapY = 720.0f,
      .fadeStep = 0.02f,
      .fadeCap = 0.9f,
      .depthBright = 0.75f,
      .baseBright = 0.25f,
      .twinkleCentre = 0.125f,
      .twinkleGain = 1.5f,
      .sizeBase = 0.5f,
  };
}

std::vector<int> GeneratorValues(int count) {
  std::vector<int> values;
  // A new thread starts the sequence afresh, so repeated calls give the same values and the
  // caller's own generator does not move.
  OnFreshThread([&] {
    for (int i = 0; i < count; ++i) {
      values.push_back(console::crt::rand());
    }
  });
  return values;
}

void OnFreshThread(const std::function<void()>& body) {
  // Joining before returning lets a body capture the caller's locals by reference and lets the
  // caller read the results without a lock. An exception that leaves the body ends the whole
  // program.
  std::thread(body).join();
}

float RandomFloatOf(int r, float scale) {
  return kUnitScale * scale * static_cast<float>(r);
}

// One device for the whole program, with the batches' buffers, as the title has.
console::gfx::Device* SharedDevice() {
  static console::gfx::Device* device = [] {
    const console::gfx::PresentParameters parameters{
        .back_buffer_width = 1280,
        .back_buffer_height = 720,
        .back_buffer_format = console::gfx::kFormatArgb8};
    console::gfx::Device* made = nullptr;
    console::gfx::CreateDevice(0, 1, nullptr, 0, &parameters, &made);
    CreateBatchBuffers(made);
    return made;
  }();
  return device;
}

void EffectsFixture::SetUp() {
  device_ = SharedDevice();
  // A fatal failure in SetUp makes the test framework skip the test body, so no test runs with a
  // null device.
  ASSERT_NE(device_, nullptr);
  SetDevice(device_);
  ResetBatches();
  SetRandomTuning({.unitScale = kUnitScale, .signedRange = 2.0f});
  // The arena reaches 100 by 50 units from its centre, and the inner rectangle lies half a unit
  // inside it, at 99.5 and 49.5. The corner scale is one over the square root of two, which brings
  // a vector (1, 1) to length 1.
  SetArenaTuning({.halfWidth = 100.0f,
                  .halfHeight = 50.0f,
                  .normalPositive = 1.0f,
                  .normalNegative = -1.0f,
                  .normalZero = 0.0f,
                  .cornerThreshold = 1.5f,
                  .cornerScale = 0.70710678f,
                  .rectLowerX = -100.0f,
                  .rectLowerY = -50.0f,
                  .rectMaxX = 99.5f,
                  .rectMinX = -99.5f,
                  .rectMaxY = 49.5f,
                  .rectMinY = -49.5f});
  SetPrimitiveTuning({.uvLow = 0.3f, .uvHigh = 0.7f, .spriteBreadth = -0.5f});
  SetFrameStep(kStep);
  SetParticleTuning(TestParticleTuning());
  SetEmitterTuning(TestEmitterTuning());
  SetStarFieldTuning(TestStarFieldTuning());
  // The device outlives the tests, but the pool is made anew for each one. Tests rely on this to
  // find it empty, even after one that filled it.
  ASSERT_TRUE(MakeParticlePool(device_));
}

// This points at the live buffer and is not a copy, so a later update changes what it shows.
const Vertex2D* EffectsFixture::SharpVertices() {
  return Contents(GetParticleVertexData().sharpBuffer);
}

const Vertex2D* EffectsFixture::GlowVertices() {
  return Contents(GetParticleVertexData().glowBuffer);
}

}  // namespace starvane::testing
