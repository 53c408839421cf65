// The emitters against a replay of the generator: counts, colours, flags, speeds and
// directions, and how many values each takes.
#include <cmath>

#include <gtest/gtest.h>

#include "console/crt/rand.h"
#include "game/effects/particle_emitters.h"
#include "game/effects/particles.h"
#include "tests/game_effects/effects_fixture.h"

namespace starvane::testing {
namespace {

// The same float as angleRange in the test tuning, so predicted angles match those of the
// emitters.
constexpr float kTurn = 6.2831855f;

// The tests list the generator's values first, run an emitter on a fresh thread that repeats the
// same sequence, and work out each particle from the listed values. The generator belongs to a
// thread but the particle pool does not, so the pool can be read back on the test's own thread.
class EmittersTest : public EffectsFixture {
 protected:
  // Runs `emit` on a fresh thread and answers the generator value that came next, which
  // tells how many values the emitter took.
  int EmitAndTakeNext(const std::function<void()>& emit) {
    int next = -1;
    OnFreshThread([&] {
      emit();
      // This must run on the emitter's thread, because another thread's generator would not show
      // how far the emitter advanced.
      next = console::crt::rand();
    });
    return next;
  }

  // The velocity EmitParticle gives for an angle and speed from rest.
  static Point2 Velocity(float angle, float speed, Point2 base = {}) {
    // The cosine is taken in double and rounded to float before it is multiplied by the speed.
    // ExpectVelocity's tolerance covers small differences in rounding.
    return {base.x + static_cast<float>(std::cos(double(angle))) * speed,
            base.y + static_cast<float>(std::sin(double(angle))) * speed};
  }

  static void ExpectVelocity(const Particle& p, Point2 v) {
    EXPECT_NEAR(p.vx, v.x, 1e-5f);
    EXPECT_NEAR(p.vy, v.y, 1e-5f);
  }

  const Point2 at_{3.0f, -4.0f};
};

TEST_F(EmittersTest, EmitParticlePassesItsFlagsAndAddsTheBaseVelocity) {
  const Point2 base{0.5f, -0.25f};
  EmitParticle(&at_, &base, 1.0f, 2.0f, 0.1f, 0.2f, 0.3f, ParticleIgnoreWells | ParticleNoBounce);
  const Particle& p = ParticlePool()[0];
  ExpectVelocity(p, Velocity(1.0f, 2.0f, base));
  // The two flags are separate bits that make 3 together, so a lost flag would show.
  EXPECT_EQ(p.flags, 3u);
  EXPECT_EQ(p.x, 3.0f);
  EXPECT_EQ(p.startGreen, 0.2f);
  EXPECT_EQ(p.alpha, 1.0f);
}

TEST_F(EmittersTest, BurstTakesTwelveValuesPerCountFastGroupFirst) {
  // One count makes six particles, each taking a value for its speed and one for its angle. That
  // is 12 values, r[0] to r[11], so r[12] is the one that must come next.
  const std::vector<int> r = GeneratorValues(13);
  const Point2 base{1.0f, 0.0f};
  const int next =
      EmitAndTakeNext([&] { SpawnParticleBurst(&at_, &base, 1, 3.0f, 0.2f, 0.4f, 0.6f); });
  EXPECT_EQ(next, r[12]);
  ASSERT_EQ(ParticleCount(), 6);
  const Particle* p = ParticlePool();
  // Particle 0 takes r[0] for its speed and r[1] for its angle. These two move at 3 to 4 units.
  for (int i = 0; i < 2; ++i) {  // speed + RandomFloat(unit), then the angle
    ExpectVelocity(p[i], Velocity(RandomFloatOf(r[2 * i + 1], kTurn),
                                  3.0f + RandomFloatOf(r[2 * i], 1.0f), base));
  }
  // Particle 2 takes r[4] and r[5]. The speeds of this group start at 1 and reach up to 4, so it
  // is spread wider than the fast pair.
  for (int i = 2; i < 6; ++i) {  // unit + RandomFloat(speed), then the angle
    ExpectVelocity(p[i], Velocity(RandomFloatOf(r[2 * i + 1], kTurn),
                                  1.0f + RandomFloatOf(r[2 * i], 3.0f), base));
  }
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(p[i].flags, 0u);
    EXPECT_EQ(p[i].red, 0.2f);
    EXPECT_EQ(p[i].blue, 0.6f);
    EXPECT_EQ(p[i].alpha, 1.0f);
  }
}

TEST_F(EmittersTest, CountsOfZeroAndBelowEmitNothingAndTakeNoValues) {
  const int first = GeneratorValues(1)[0];
  const Point2 still{};
  for (int count : {0, -1, -7}) {
    // Of the three calls only the explosion takes a value, since it picks its colour before
    // looking at the count. The next value is therefore the second of the sequence.
    EXPECT_EQ(EmitAndTakeNext([&] {
                SpawnParticleBurst(&at_, &still, count, 3.0f, 1.0f, 1.0f, 1.0f);
                SpawnExplosion(&at_, count, 3.0f);
                EmitParticleSeries(&at_, count);
              }),
              GeneratorValues(2)[1])
        << "only the explosion's colour pick, for count " << count;
    EXPECT_EQ(ParticleCount(), 0);
  }
  // Without the explosion no value is taken, and the next one is still the first.
  EXPECT_EQ(EmitAndTakeNext([&] { EmitParticleSeries(&at_, 0); }), first);
}

TEST_F(EmittersTest, ExplosionPicksOnePaletteColourThenBurstsFromRest) {
  // One value for the colour, 12 for each of the 15 counts, and one more to compare with what
  // comes next: 182 in all.
  const std::vector<int> r = GeneratorValues(1 + 12 * 15 + 1);
  const int next = EmitAndTakeNext([&] { SpawnExplosion(&at_, 15, 4.0f); });
  EXPECT_EQ(next, r.back());
  ASSERT_EQ(ParticleCount(), 90);
  const EmitterTuning t = TestEmitterTuning();
  // The remainder picks one of the six palette entries, and all 90 particles share it.
  const int k = r[0] % 6;
  for (int i = 0; i < 90; ++i) {
    const Particle& p = ParticlePool()[i];
    EXPECT_EQ(p.red, t.paletteRed[k]);
    EXPECT_EQ(p.green, t.paletteGreen[k]);
    EXPECT_EQ(p.blue, t.paletteBlue[k]);
  }
  // The colour pick shifts the sequence by one: particle i takes r[2 * i + 1] for its speed and
  // r[2 * i + 2] for its angle. The first thus uses r[1] and r[2], and the last, number 89, uses
  // r[179] and r[180].
  ExpectVelocity(ParticlePool()[0],
                 Velocity(RandomFloatOf(r[2], kTurn), 4.0f + RandomFloatOf(r[1], 1.0f)));
  ExpectVelocity(ParticlePool()[89],
                 Velocity(RandomFloatOf(r[180], kTurn), 1.0f + RandomFloatOf(r[179], 4.0f)));
}

TEST_F(EmittersTest, SeriesIsWhiteWithSquaredSpeeds) {
  const std::vector<int> r = GeneratorValues(7);
  EXPECT_EQ(EmitAndTakeNext([&] { EmitParticleSeries(&at_, 3); }), r[6]);
  ASSERT_EQ(ParticleCount(), 3);
  for (int i = 0; i < 3; ++i) {
    const Particle& p = ParticlePool()[i];
    // Squaring a value below 1 favours slow particles: with the series scale of 8, 0.5 gives a
    // speed of 2 instead of 4.
    const float c = RandomFloatOf(r[2 * i], 1.0f);
    ExpectVelocity(p, Velocity(RandomFloatOf(r[2 * i + 1], 1.0f) * kTurn, c * c * 8.0f));
    EXPECT_EQ(p.red + p.green + p.blue, 3.0f);
    EXPECT_EQ(p.flags, 0u);
  }
}

TEST_F(EmittersTest, BurstIntoANearlyFullPoolFillsItAndStillTakesItsValues) {
  const Point2 still{};
  const Colour white{1.0f, 1.0f, 1.0f, 1.0f};
  // Four places stay free for a burst of six. Filling happens on the test's own thread, so it
  // cannot shift the sequence the burst sees.
  for (int i = 0; i < kParticlePoolSize - 4; ++i) {
    AddParticle(&still, &still, &white, 0);
  }
  const std::vector<int> r = GeneratorValues(13);
  // The two particles that do not fit still take their values, 12 in all. What random choices
  // follow thus does not depend on how full the pool is.
  EXPECT_EQ(EmitAndTakeNext([&] { SpawnParticleBurst(&at_, &still, 1, 2.0f, 0, 0, 1); }), r[12]);
  EXPECT_EQ(ParticleCount(), kParticlePoolSize);
  // The filler particles sit at x = 0 and the burst at x = 3, so the last place tells which of
  // them filled it.
  EXPECT_EQ(ParticlePool()[kParticlePoolSize - 1].x, 3.0f) << "the first four went in";
}

}  // namespace
}  // namespace starvane::testing
