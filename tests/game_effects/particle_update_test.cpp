// The pool and its update: removal by swapping, the quads of one particle, colour and
// fade, the wall bounce, the alternating buffer pairs and a particle at rest.
#include <cmath>

#include <gtest/gtest.h>

#include "game/effects/effects.h"
#include "game/effects/particle_buffers.h"
#include "game/effects/particles.h"
#include "tests/game_effects/effects_fixture.h"

namespace starvane::testing {
namespace {

// Runs single updates of the particle pool and compares the pool and the vertex buffers with
// numbers worked out by hand. Add() fills the next slot and sets its life, UpdateParticles() ages,
// slows, moves and draws, and the tests then read the results by slot, a live slot owning eight
// sharp vertices and four glow ones. A death moves the last particle into the freed slot, so a
// reference from Add() names a slot and not a particle once an update has run.
class ParticleUpdateTest : public EffectsFixture {
 protected:
  // A particle at (x, 0) moving at (vx, vy), lasting `life`.
  Particle& Add(float x, float vx, float vy, float life, uint32_t flags = 0,
                Colour colour = {1.0f, 0.5f, 0.25f, 1.0f}) {
    const Point2 position{x, 0.0f}, velocity{vx, vy};
    AddParticle(&position, &velocity, &colour, flags);
    Particle& p = ParticlePool()[ParticleCount() - 1];
    // Replaces the 2.0 that AddParticle gives. The last slot is the new particle only while the
    // pool has room; on a full pool the new one is dropped and this would change an older one.
    p.life = life;
    return p;
  }
};

TEST_F(ParticleUpdateTest, AddedParticleStartsOpaqueWithItsSpeedAndAFullPoolDropsTheRest) {
  const Point2 position{1.0f, 2.0f}, velocity{3.0f, 4.0f};
  const Colour colour{0.1f, 0.2f, 0.3f, 0.4f};
  AddParticle(&position, &velocity, &colour, ParticleNoBounce);
  const Particle& p = ParticlePool()[0];
  EXPECT_EQ(ParticleCount(), 1);
  EXPECT_EQ(p.speed, 5.0f);
  EXPECT_EQ(p.life, 2.0f);
  EXPECT_EQ(p.flags, ParticleNoBounce);
  EXPECT_EQ(p.startBlue, 0.3f);
  EXPECT_EQ(p.alpha, 0.4f);

  for (int i = 1; i < kParticlePoolSize; ++i) {
    AddParticle(&position, &velocity, &colour, 0);
  }
  // Unlike the other positions, so a full pool that overwrote its last slot would show x as 9 in
  // place of 1.
  const Point2 elsewhere{9.0f, 9.0f};
  AddParticle(&elsewhere, &velocity, &colour, 0);
  EXPECT_EQ(ParticleCount(), kParticlePoolSize);
  EXPECT_EQ(ParticlePool()[kParticlePoolSize - 1].x, 1.0f);
}

TEST_F(ParticleUpdateTest, DeadParticlesAreReplacedByTheLastWhichIsUpdatedInTheSamePass) {
  // Particles 0 (first), 2 (middle) and 4 (last) run out in this update. Particle 4 moves
  // into slot 0 and dies there, then particle 3 takes the slot and lives.
  const float lives[5] = {kStep, 1.0f, 0.1f, 1.5f, kStep};
  // Starting 10 apart lets x tell the particles apart after the swaps. At speed 1 a move is 0.975
  // x 0.98 = 0.9555, so particle 3 ends at 30.9555; a second move would take it past 31.
  for (int i = 0; i < 5; ++i) {
    Add(float(i * 10), 1.0f, 0.0f, lives[i]);
  }
  UpdateParticles();
  ASSERT_EQ(ParticleCount(), 2);
  const Particle* pool = ParticlePool();
  EXPECT_EQ(pool[0].life, 1.5f - kStep) << "particle 3, aged once";
  EXPECT_GT(pool[0].x, 30.0f);
  EXPECT_LT(pool[0].x, 31.0f) << "and moved once";
  EXPECT_EQ(pool[1].life, 1.0f - kStep);
  // The tail is the position before the move, 30, and the quad reaches half of d, 1 unit, behind
  // it.
  EXPECT_NEAR(SharpVertices()[0].x, 29.0f, 1e-3f) << "slot 0 draws particle 3";

  ParticlePool()[0].life = kStep;
  ParticlePool()[1].life = kStep;
  UpdateParticles();
  EXPECT_EQ(ParticleCount(), 0);
}

TEST_F(ParticleUpdateTest, KnownParticleGivesItsStreakQuadsAndLeavesTextureCoordinatesAlone) {
  Particle& p = Add(10.0f, 3.0f, 4.0f, 2.0f);
  UpdateParticles();
  const ParticleTuning t = TestParticleTuning();
  // Slowed: speed 5 - 0.02 kept, times the gain, direction unchanged; then moved.
  const float k = t.velocityGain / 5.0f * (5.0f - t.speedDecay);
  EXPECT_FLOAT_EQ(p.vx, 3.0f * k);
  EXPECT_FLOAT_EQ(p.vy, 4.0f * k);
  EXPECT_FLOAT_EQ(p.x, 10.0f + 3.0f * k);
  EXPECT_FLOAT_EQ(p.y, 4.0f * k);
  const float speed = 5.0f * k;
  EXPECT_FLOAT_EQ(p.speed, speed);

  // Fast enough for full brightness and some white; life 1.75 x 1.25 fades past the cap.
  const float white = std::pow(speed * t.blend - t.reflect, 3.0f);
  const float alpha = 1.0f + (t.fadeCapValue - 1.0f) * t.blend;
  EXPECT_FLOAT_EQ(p.alpha, alpha);
  // The start colour equals the current one and brightness is full, so only the white part shifts
  // the colour, by half of itself as the blend is 0.5.
  EXPECT_FLOAT_EQ(p.red, 1.0f + white * t.blend);
  EXPECT_FLOAT_EQ(p.blue, 0.25f + white * t.blend);

  // Tail and head one velocity away; d along the velocity with length 2, n across it.
  const Point2 tail{p.x - p.vx, p.y - p.vy}, head{p.x + p.vx, p.y + p.vy};
  const Point2 d{1.2f, 1.6f}, n{-1.6f, 1.2f};
  auto corner = [&](const Point2& end, float along, float across) {
    return Point2{end.x + along * d.x + across * n.x, end.y + along * d.y + across * n.y};
  };
  // Half width a and reach e beyond each end count in lengths of n and d, which are both 2, so 0.5
  // is one unit.
  struct Quad {
    const Vertex2D* v;
    float a, e;
    float red, alpha;
  };
  const Quad quads[3] = {
      {GlowVertices(), 1.5f, 1.0f, p.red, alpha * t.glowAlpha},
      {SharpVertices(), 0.5f, 0.5f, p.red, alpha},
      {SharpVertices() + 4, 0.25f, 0.25f, p.red + t.blend, alpha},
  };
  for (const Quad& q : quads) {
    const Point2 expected[4] = {corner(tail, -q.e, q.a), corner(tail, -q.e, -q.a),
                                corner(head, q.e, -q.a), corner(head, q.e, q.a)};
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(q.v[i].x, expected[i].x, 1e-4f) << "half width " << q.a << " corner " << i;
      EXPECT_NEAR(q.v[i].y, expected[i].y, 1e-4f) << "half width " << q.a << " corner " << i;
      EXPECT_FLOAT_EQ(q.v[i].r, q.red);
      EXPECT_FLOAT_EQ(q.v[i].a, q.alpha);
    }
  }
  // The update writes positions and colours only, so the coordinates put in the buffers beforehand
  // must still be there. The sharp quads use the middle of their texture, the glow the whole of
  // it.
  const float sharpUv[4][2] = {{0.3f, 0.3f}, {0.7f, 0.3f}, {0.7f, 0.7f}, {0.3f, 0.7f}};
  const float glowUv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(SharpVertices()[i].u, sharpUv[i][0]);
    EXPECT_EQ(SharpVertices()[4 + i].v, sharpUv[i][1]);
    EXPECT_EQ(GlowVertices()[i].u, glowUv[i][0]);
    EXPECT_EQ(GlowVertices()[i].v, glowUv[i][1]);
  }
}

TEST_F(ParticleUpdateTest, SlowParticlesDimWithSpeedFadeWithLifeAndFaintOnesDieSooner) {
  // Speed 1: brightness 0.5, no white; life 0.5 fades to 0.625.
  Particle& slow = Add(0.0f, 1.0f + 0.02f, 0.0f, 0.5f + kStep);
  // The update scales by the stored speed, so vx can be set apart from it: 1.02 / 0.975 x 0.975 /
  // 1.02 x (1.02 - 0.02) = 1.
  slow.speed = 1.0f + 0.02f;
  slow.vx = (1.0f + 0.02f) / 0.975f;
  // Barely lit: alpha x colour sum below the speed decay.
  Add(20.0f, 1.0f, 0.0f, 1.0f + kStep, 0, {0.01f, 0.01f, 0.01f, 1.0f});
  UpdateParticles();
  const Particle* pool = ParticlePool();
  EXPECT_NEAR(pool[0].speed, 1.0f, 1e-5f);
  const float brightness = pool[0].speed * 0.5f;
  // Alpha heads for 0.625 x 0.5 = 0.3125 and goes half way there from 1, to 0.65625. Green goes
  // half way from 0.5 to 0.25, to 0.375.
  EXPECT_NEAR(pool[0].alpha, 1.0f + (0.625f * brightness - 1.0f) * 0.5f, 1e-5f);
  EXPECT_NEAR(pool[0].green, 0.5f + (0.5f * brightness - 0.5f) * 0.5f, 1e-5f);
  EXPECT_EQ(pool[0].life, 0.5f) << "not faint";
  EXPECT_EQ(pool[1].life, 1.0f * 0.5f) << "faint: life times the blend";
}

TEST_F(ParticleUpdateTest, WallsReflectAndDampUnlessTheParticleIgnoresThem) {
  Add(98.0f, 4.0f, 0.0f, 2.0f);
  Add(98.0f, 4.0f, 0.0f, 2.0f, ParticleNoBounce);
  UpdateParticles();
  // This is 3.8805, so the bouncing particle turns back at -1.94025 and the other goes on to
  // 101.8805.
  const float vx = 4.0f * 0.975f / 4.0f * 3.98f;
  const Particle* pool = ParticlePool();
  EXPECT_EQ(pool[0].x, 99.5f) << "put back inside";
  EXPECT_FLOAT_EQ(pool[0].vx, -vx * 0.5f) << "mirrored and damped by the blend";
  EXPECT_FLOAT_EQ(pool[1].x, 98.0f + vx);
  EXPECT_FLOAT_EQ(pool[1].vx, vx);
}

TEST_F(ParticleUpdateTest, EveryUpdateSwitchesThePairEvenWithNothingLive) {
  const uint32_t first = ParticleBufferIndex();
  const ParticleVertexData before = GetParticleVertexData();
  UpdateParticles();
  // The index is 0 or 1 and the exclusive or flips it, so two updates return to the first pair.
  EXPECT_EQ(ParticleBufferIndex(), first ^ 1u);
  EXPECT_NE(GetParticleVertexData().sharpBuffer, before.sharpBuffer);
  EXPECT_NE(GetParticleVertexData().glowBuffer, before.glowBuffer);
  UpdateParticles();
  EXPECT_EQ(ParticleBufferIndex(), first);
  EXPECT_EQ(GetParticleVertexData().sharpBuffer, before.sharpBuffer);
  EXPECT_EQ(ParticleCount(), 0);
  EXPECT_EQ(GetParticleVertexData().count, 0);
}

TEST_F(ParticleUpdateTest, AParticleAtRestStaysThereAndDrawsFiniteQuads) {
  Add(5.0f, 0.0f, 0.0f, 2.0f);
  // At speed 0, a direction taken as velocity over speed would be 0 / 0, and the NaN would spread
  // to position and vertices.
  UpdateParticles();
  const Particle& p = ParticlePool()[0];
  EXPECT_EQ(p.vx, 0.0f);
  EXPECT_EQ(p.vy, 0.0f);
  EXPECT_EQ(p.x, 5.0f);
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(std::isfinite(SharpVertices()[i].x) && std::isfinite(SharpVertices()[i].y));
    EXPECT_TRUE(std::isfinite(SharpVertices()[i].r) && std::isfinite(SharpVertices()[i].a));
  }
  EXPECT_NE(SharpVertices()[0].x, SharpVertices()[2].x) << "drawn along a fixed direction";
}

}  // namespace
}  // namespace starvane::testing
