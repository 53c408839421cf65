// Particle and star tests run on a console device with no graphics system, whose vertex
// buffers are plain memory the tests read back, with small tunings and an arena of
// 200 x 100 units.
#pragma once

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "console/gfx/device.h"
#include "game/display/vertex2d.h"
#include "game/effects/effects_tuning.h"

namespace starvane::testing {

// The frame step the fixture sets.
constexpr float kStep = 0.25f;

ParticleTuning TestParticleTuning();
EmitterTuning TestEmitterTuning();
StarFieldTuning TestStarFieldTuning();

// The first `count` values of a fresh thread's generator.
std::vector<int> GeneratorValues(int count);
// Runs `body` on a new thread, whose generator starts from seed 1.
void OnFreshThread(const std::function<void()>& body);
// RandomFloat(scale) for the generator value `r`, with the fixture's random tuning.
float RandomFloatOf(int r, float scale);

class EffectsFixture : public ::testing::Test {
 protected:
  void SetUp() override;

  // The vertices the last update wrote: 8 per particle in the sharp buffer, 4 in the glow.
  const Vertex2D* SharpVertices();
  const Vertex2D* GlowVertices();

  console::gfx::Device* device_ = nullptr;
};

}  // namespace starvane::testing
