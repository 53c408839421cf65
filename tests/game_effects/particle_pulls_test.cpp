// What attractors and shot deflectors do to particles: the sources gathered from the
// object lists, and each kind of term over the particle flags.
#include <cmath>

#include <gtest/gtest.h>

#include "game/effects/particle_pulls.h"
#include "game/objects/attractor.h"
#include "game/objects/enemy_tuning.h"
#include "game/objects/object_tuning.h"
#include "game/objects/object_world.h"
#include "game/objects/shot_deflector.h"
#include "tests/game_display/title_data_support.h"
#include "tests/game_effects/effects_fixture.h"

namespace starvane::testing {
namespace {

constexpr float kStep = 0.25f;  // the fixture's frame step

ParticlePullTuning TestPullTuning() {
  return ParticlePullTuning{.attractPull = 50.0f,
                            .unit = 1.0f,
                            .capValue = 0.5f,
                            .repelNumerator = 14.0f,
                            .hitRepel = 2.0f,
                            .swallowRepel = 3.0f,
                            .deflectReachSquared = 400.0f,
                            .deflectCone = 0.5f,
                            .deflectSideFactor = -1.0f,
                            .deflectPush = 4.0f};
}

Particle At(float x, float y, uint32_t flags) {
  Particle p{};
  p.x = x;
  p.y = y;
  p.flags = flags;
  return p;
}

TEST(ParticlePulls, EachTermActsByItsRulesAndNoneOnParticlesThatIgnoreThem) {
  struct Case {
    const char* what;
    ParticleWells wells;
    Point2 change;
  };
  auto attraction = [](Point2 at) {
    ParticleWells w;
    w.attraction[w.attractionCount++] = at;
    return w;
  };
  auto repulsion = [](Point2 at, float k) {
    ParticleWells w;
    w.repulsion[w.repulsionCount++] = {at.x, at.y, k};
    return w;
  };
  auto sweep = [](Point2 at, Point2 facing) {
    ParticleWells w;
    w.sweeps.push_back({at.x, at.y, facing.x, facing.y});
    return w;
  };
  const float h = 0.5f / std::sqrt(2.0f);  // half the pull along each axis of the spiral
  const Case cases[] = {
      // 50 / 10^2 = 0.5: half-way turned from (1, 0) toward (0, -1).
      {"attraction", attraction({10.0f, 0.0f}), {h, -h}},
      {"attraction too close", attraction({0.5f, 0.0f}), {0.0f, 0.0f}},
      // 14 / 10 passes the unit, so the cap 0.5 scales the strength 2.
      {"repulsion", repulsion({10.0f, 0.0f}, 2.0f), {-1.0f, 0.0f}},
      {"repulsion too close", repulsion({0.0f, 0.5f}, 2.0f), {0.0f, 0.0f}},
      {"sweep facing the particle", sweep({10.0f, 0.0f}, {-1.0f, 0.0f}), {0.0f, -kStep * 4.0f}},
      {"sweep facing away", sweep({10.0f, 0.0f}, {1.0f, 0.0f}), {0.0f, 0.0f}},
      {"sweep beyond its reach", sweep({30.0f, 0.0f}, {-1.0f, 0.0f}), {0.0f, 0.0f}},
      {"sweep too close", sweep({0.5f, 0.0f}, {-1.0f, 0.0f}), {0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    for (uint32_t flags : {0u, ParticleNoBounce, ParticleIgnoreWells}) {
      Particle p = At(0.0f, 0.0f, flags);
      p.vx = 1.0f;
      ApplyParticlePulls(&p, 1, c.wells, TestPullTuning(), kStep);
      const bool free = flags != ParticleIgnoreWells;
      EXPECT_FLOAT_EQ(p.vx - 1.0f, free ? c.change.x : 0.0f) << c.what << " flags " << flags;
      EXPECT_FLOAT_EQ(p.vy, free ? c.change.y : 0.0f) << c.what << " flags " << flags;
    }
  }
}

TEST(ParticlePulls, EveryParticleOfALongPoolGetsTheSameTerms) {
  ParticleWells wells;
  wells.attraction[wells.attractionCount++] = {10.0f, 0.0f};
  wells.repulsion[wells.repulsionCount++] = {-10.0f, 0.0f, 1.0f};
  std::vector<Particle> pool(1000, At(0.0f, 0.0f, 0));
  ApplyParticlePulls(pool.data(), static_cast<int32_t>(pool.size()), wells, TestPullTuning(),
                     kStep);
  Particle one = At(0.0f, 0.0f, 0);
  ApplyParticlePulls(&one, 1, wells, TestPullTuning(), kStep);
  for (const Particle& p : pool) {
    ASSERT_EQ(p.vx, one.vx);
    ASSERT_EQ(p.vy, one.vy);
  }
}

class ParticleWellsTest : public EffectsFixture {
 protected:
  void SetUp() override {
    EffectsFixture::SetUp();
    const TitleData data(BuiltTitleImage());
    SetObjectTuning(BindObjectTuning(data));
    SetEnemyTuning(BindEnemyTuning(data));
    SetParticlePullTuning(TestPullTuning());
    GetObjectWorld().Reset();
    ASSERT_TRUE(GetObjectWorld().InitGrids());
  }
  void TearDown() override { GetObjectWorld().Reset(); }

  Attractor* MakeAttractor(float x, uint8_t active, uint8_t pushed, uint8_t swallowed) {
    auto* a = GetObjectWorld().Make<Attractor>(Point2{x, 0.0f});
    a->active = active;
    a->pushed = pushed;
    a->swallowed = swallowed;
    return a;
  }
  ParticleWells wells_;
};

TEST_F(ParticleWellsTest, AwakeAttractorsPullOrPushAndOnlyTheFirstThirtyTwoOfEachCount) {
  MakeAttractor(-1.0f, 0, 1, 1);  // dormant: nothing
  MakeAttractor(1.0f, 1, 1, 1);   // hit this frame
  MakeAttractor(2.0f, 1, 0, 1);   // swallowed this frame
  for (int32_t i = 0; i < 33; ++i) {
    MakeAttractor(100.0f + static_cast<float>(i), 1, 0, 0);
  }
  MakeAttractor(3.0f, 1, 1, 0);  // after the full pulling set, still a repulsion
  GatherParticleWells(&wells_);
  ASSERT_EQ(wells_.repulsionCount, 3);
  EXPECT_EQ(wells_.repulsion[0].x, 1.0f);
  EXPECT_EQ(wells_.repulsion[0].strength, 2.0f);
  EXPECT_EQ(wells_.repulsion[1].strength, 3.0f);
  EXPECT_EQ(wells_.repulsion[2].x, 3.0f);
  ASSERT_EQ(wells_.attractionCount, 32);
  EXPECT_EQ(wells_.attraction[31].x, 131.0f);
}

TEST_F(ParticleWellsTest, OnlyLiveDeflectorsWithTheirMarkShowingSweep) {
  auto* sweeping = GetObjectWorld().Make<ShotDeflector>(Point2{5.0f, 0.0f});
  sweeping->flashTimer = 0.1f;
  sweeping->facing = {0.0f, 1.0f};
  GetObjectWorld().Make<ShotDeflector>(Point2{6.0f, 0.0f});  // no mark
  auto* dead = GetObjectWorld().Make<ShotDeflector>(Point2{7.0f, 0.0f});
  dead->flashTimer = 0.1f;
  dead->SetDead();
  GatherParticleWells(&wells_);
  ASSERT_EQ(wells_.sweeps.size(), 1u);
  EXPECT_EQ(wells_.sweeps[0].x, 5.0f);
  EXPECT_EQ(wells_.sweeps[0].sine, 1.0f);
}

}  // namespace
}  // namespace starvane::testing
