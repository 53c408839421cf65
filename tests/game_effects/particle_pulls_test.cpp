// What attractors and shot deflectors do to particles: the sources gathered from the
// object lists, and each kind of term over the particle flags.
#include <cmath>
#include <cstring>
#include <vector>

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

// Values that are easy to work by hand: the reach of a sweep is 20 units, and the two repel
// strengths, 2 for a hit and 3 for a swallow, differ so that a test can tell which one was taken.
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

// The scalar path comes first. The bit comparison relies on that: it takes index 0 as the
// reference and a list of one as having no wide path to compare.
std::vector<SimdPath> AvailablePaths() {
  std::vector<SimdPath> paths;
  for (SimdPath path : {SimdPath::kScalar, SimdPath::kAvx2, SimdPath::kAvx512}) {
    if (SimdPathAvailable(path)) {
      paths.push_back(path);
    }
  }
  return paths;
}

// The particle is cleared first, so it is at rest until the caller sets a velocity and its other
// fields hold no stray values.
Particle At(float x, float y, uint32_t flags) {
  Particle p{};
  p.x = x;
  p.y = y;
  p.flags = flags;
  return p;
}

// One particle at the origin meets one source at a time, so the change in its velocity is that
// term alone. Sources at distance 0.5 are closer than 1 and must give nothing.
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
  // The direction is midway between (1, 0) and (0, -1), that is (1, -1) / sqrt(2), and the pull is
  // 0.5, so each axis changes by about 0.354.
  const float h = 0.5f / std::sqrt(2.0f);  // half the pull along each axis of the spiral
  // The repulsion gives 0.5 * 2 = 1 straight away from its source. A sweep at 10 units is within
  // reach, 100 against 400, while one at 30 gives 900 and is not. Only the sweep's push is scaled
  // by the step time.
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
  for (SimdPath path : AvailablePaths()) {
    for (const Case& c : cases) {
      // The middle flag must make no difference: only ParticleIgnoreWells exempts a particle.
      for (uint32_t flags : {0u, ParticleNoBounce, ParticleIgnoreWells}) {
        Particle p = At(0.0f, 0.0f, flags);
        // A starting speed of 1 shows that the terms add to the velocity and do not replace it.
        p.vx = 1.0f;
        ApplyParticlePulls(path, &p, 1, c.wells, TestPullTuning(), kStep);
        const bool free = flags != ParticleIgnoreWells;
        EXPECT_FLOAT_EQ(p.vx - 1.0f, free ? c.change.x : 0.0f)
            << c.what << " flags " << flags << " path " << int(path);
        EXPECT_FLOAT_EQ(p.vy, free ? c.change.y : 0.0f)
            << c.what << " flags " << flags << " path " << int(path);
      }
    }
  }
}

// The paths are compared byte for byte, so a wide path must round as the scalar one does; a
// difference in the last bit fails.
TEST(ParticlePulls, WidePathsGiveTheScalarBits) {
  const std::vector<SimdPath> paths = AvailablePaths();
  if (paths.size() == 1) {
    GTEST_SKIP() << "no AVX2 and FMA here";
  }
  ParticleWells wells;
  for (int k = 0; k < kParticleWellCapacity; ++k) {
    const float a = float(k) * 0.37f;
    wells.attraction[wells.attractionCount++] = {60.0f * std::cos(a), 40.0f * std::sin(a)};
    wells.repulsion[wells.repulsionCount++] = {30.0f * std::sin(a), 50.0f * std::cos(a),
                                               k % 2 == 0 ? 2.0f : 3.0f};
  }
  for (int k = 0; k < 6; ++k) {
    const float a = float(k) * 1.1f;
    wells.sweeps.push_back({10.0f * float(k) - 25.0f, 5.0f, std::cos(a), std::sin(a)});
  }
  // A count that leaves a partial group, particles on and next to the wells, and some that
  // ignore them.
  std::vector<Particle> wide;
  // 1003 leaves 3 over in groups of 8 and 11 in groups of 16. Every eleventh particle ignores the
  // wells, so exempt and pulled particles share a group and must be told apart singly.
  for (int k = 0; k < 1003; ++k) {
    Particle p =
        At(std::fmod(float(k) * 7.31f, 130.0f) - 65.0f, std::fmod(float(k) * 3.17f, 90.0f) - 45.0f,
           k % 11 == 0 ? ParticleIgnoreWells : 0);
    p.vx = float(k % 5) - 2.0f;
    p.vy = float(k % 3) * 0.5f;
    wide.push_back(p);
  }
  // These three hit the distance limits: 17 lies on its well, where a division by the distance
  // would be by zero, 18 is half a unit from its source, and 19 is exactly 1 from its sweep. None
  // of them is a multiple of 11, so all are pulled.
  wide[17].x = wells.attraction[3].x;
  wide[17].y = wells.attraction[3].y;
  wide[18].x = wells.repulsion[4].x + 0.5f;
  wide[18].y = wells.repulsion[4].y;
  wide[19].x = wells.sweeps[2].x;
  wide[19].y = wells.sweeps[2].y + 1.0f;
  const int32_t count = static_cast<int32_t>(wide.size());
  std::vector<Particle> scalar = wide;
  for (int k = 0; k < 10; ++k) {
    ApplyParticlePulls(SimdPath::kScalar, scalar.data(), count, wells, TestPullTuning(), kStep);
  }
  // Particle 1 started at 1 - 2 = -1. Without this check, paths that did nothing at all would also
  // agree.
  EXPECT_NE(scalar[1].vx, 1.0f - 2.0f) << "the pulls did something";
  for (size_t p = 1; p < paths.size(); ++p) {
    // Each path starts from the same untouched particles, and its ten calls build on one another,
    // as the scalar ones did.
    std::vector<Particle> pulled = wide;
    for (int k = 0; k < 10; ++k) {
      ApplyParticlePulls(paths[p], pulled.data(), count, wells, TestPullTuning(), kStep);
    }
    EXPECT_EQ(std::memcmp(pulled.data(), scalar.data(), sizeof(Particle) * scalar.size()), 0)
        << "path " << int(paths[p]);
  }
}

// The pull and the push both act toward +x, about 0.354 + 0.5, so they cannot cancel and hide a
// skipped term. Each particle must match one computed alone, wherever it falls in the pool.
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
    // GatherParticleWells is given no tuning, so the repel strengths it stores, 2 and 3, come from
    // the one installed here.
    SetParticlePullTuning(TestPullTuning());
    // The world is shared by all tests, so it is emptied before and after each one; leftover
    // attractors would be gathered too.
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

// A hit outranks a swallow: the attractor at 1 has both marks and gets strength 2, not 3. The
// pulling ones stand at 100 to 132, so the last one kept is at 131 and the one at 132 is dropped.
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
  // This one shows its mark and differs from the first only in being dead. No purge runs before
  // the gathering, so the gathering itself has to pass over it.
  auto* dead = GetObjectWorld().Make<ShotDeflector>(Point2{7.0f, 0.0f});
  dead->flashTimer = 0.1f;
  dead->SetDead();
  GatherParticleWells(&wells_);
  ASSERT_EQ(wells_.sweeps.size(), 1u);
  EXPECT_EQ(wells_.sweeps[0].x, 5.0f);
  // The sine is the y part of the facing, here 1 for (0, 1).
  EXPECT_EQ(wells_.sweeps[0].sine, 1.0f);
}

}  // namespace
}  // namespace starvane::testing
