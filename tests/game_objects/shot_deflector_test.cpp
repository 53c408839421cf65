// The ShotDeflector.
#include <cmath>

#include "game/objects/projectile.h"
#include "game/objects/shot_deflector.h"
#include "tests/game_objects/enemies_fixture.h"

namespace starvane::testing {
namespace {

class ShotDeflectorTest : public EnemiesTest {
 protected:
  Projectile* Shot(Point2 at, Point2 velocity) {
    // The shot is built with empty motion and then placed by hand, so its speed is exactly the one
    // in the case table and not one derived by the constructor.
    auto* shot = world().Make<Projectile>(at, Point2{}, 0.0f, 0.0f, 0);
    shot->position = at;
    shot->velocity = velocity;
    return shot;
  }
};

TEST_F(ShotDeflectorTest, OnlyShotsInReachAtItsFrontAreTurnedAsideKeepingTheirSpeed) {
  auto* d = Make<ShotDeflector>(Point2{0.0f, 0.0f});  // facing +x, no ship to turn to
  struct Case {
    Point2 at, velocity;
    bool turned;
  };
  const Case cases[] = {
      {{30.0f, 0.0f}, {-1000.0f, 0.0f}, true},   // head-on
      {{-30.0f, 0.0f}, {1000.0f, 0.0f}, false},  // from behind
      {{0.5f, 0.0f}, {-1000.0f, 0.0f}, false},   // closer than 1
      {{70.0f, 0.0f}, {-1000.0f, 0.0f}, false},  // beyond the reach
  };
  std::vector<Projectile*> shots;
  for (const Case& c : cases) {
    shots.push_back(Shot(c.at, c.velocity));
  }
  // One update handles the four shots together, so a shot that should be left alone is tested
  // while another is being turned.
  d->Update();
  for (size_t i = 0; i < shots.size(); ++i) {
    const Point2 v = shots[i]->velocity;
    EXPECT_FLOAT_EQ(std::hypot(v.x, v.y), 1000.0f) << i;
    EXPECT_EQ(v.y != 0.0f, cases[i].turned) << i;
  }
  const float push = enemies().deflector.push;
  // The push is added sideways and the sum is then scaled back to the old speed. Scaling changes
  // both parts alike, so the ratio stays push / 1000; a push of 200 would give 0.2.
  EXPECT_FLOAT_EQ(shots[0]->velocity.y / -shots[0]->velocity.x, push / 1000.0f);
  EXPECT_EQ(d->shapePointCount, 40);  // the mark shows
  EXPECT_GT(d->flashTimer, 0.0f);
  EXPECT_EQ(d->facing.x, 1.0f);

  for (Projectile* shot : shots) {
    shot->SetDead();
  }
  // With the shots gone nothing can restart the flash, so the timer can run out in the loop below.
  world().PurgeDeadObjects();
  for (int32_t i = 0; i < 60 && d->flashTimer > 0.0f; ++i) {
    d->Update();
  }
  // One more update after the timer has ended clears the clock and drops the mark's 6 points, from
  // 40 to 34.
  d->Update();
  EXPECT_EQ(d->flashClock, 0.0f);
  EXPECT_EQ(d->shapePointCount, 34);
}

TEST_F(ShotDeflectorTest, TheUpdateThatStartsAChargeTurnsTwiceAndThrustsOnce) {
  const EnemyTuning& t = enemies();
  // The ship stands at a bearing of 0.2 radians, so the aiming error is 0.2 for a deflector facing
  // angle 0.
  MakeShip({200.0f * std::cos(0.2f), 200.0f * std::sin(0.2f)});
  auto* d = Make<ShotDeflector>(Point2{0.0f, 0.0f});
  d->aimTimer = t.attractor.warningBlue;  // one more step on target starts the charge
  d->Update();
  EXPECT_EQ(d->state, ShotDeflector::kCharging);
  EXPECT_EQ(Count(23), 1);
  EXPECT_EQ(d->aimTimer, 0.0f);
  const float aimStep = t.attractor.pulseFactor * 0.2f;  // within the aiming bounds
  // The thrust falls between the two turns: it uses the heading left by the aiming turn, before
  // the charging turn is added. Thrusting along the final angle would miss these values.
  const float f = aimStep;                               // the thrust's heading
  const float chargeStep = static_cast<float>(t.deflector.chargeHighValue);
  EXPECT_NEAR(d->angle, aimStep + chargeStep, 1e-5f);
  EXPECT_NEAR(d->velocity.x, std::cos(f) * t.deflector.thrust * t.deflector.damping, 1e-3f);
  EXPECT_NEAR(d->velocity.y, std::sin(f) * t.deflector.thrust * t.deflector.damping, 1e-3f);
}

// Ships whose single-precision bearing is off the double-precision one in its last place,
// enough to move the turn of one aiming update.
TEST_F(ShotDeflectorTest, ItTurnsTowardTheDoublePrecisionBearing) {
  const EnemyTuning& t = enemies();
  for (const Point2 ship : {Point2{33.0f, 9.0f}, Point2{37.0f, 10.0f}}) {
    world().DeleteAllObjects();
    MakeShip(ship);
    auto* d = Make<ShotDeflector>(Point2{0.0f, 0.0f});
    d->angle = 0.05f;
    d->Update();
    const float bearing = static_cast<float>(std::atan2(double{ship.y}, double{ship.x}));
    // Taking away the nearest whole number leaves a fraction from -0.5 to 0.5, so the turn goes
    // the short way round: 0.75 of a period becomes -0.25.
    const double v = static_cast<double>(bearing - 0.05f) * t.deflector.wrapInverse;
    const float e = static_cast<float>(t.deflector.wrapPeriod * (v - std::nearbyint(v)));
    // The comparison is exact, so the bearing must be computed in double and narrowed once, and
    // the remaining steps rounded in this same order.
    EXPECT_EQ(d->angle, 0.05f + t.attractor.pulseFactor * e) << ship.x << "," << ship.y;
  }
}

TEST_F(ShotDeflectorTest, TheAimTimerFallsToItsFloorAndAChargeEndsOnlyAfterLongOffTarget) {
  EnemyTuning t = enemies();
  // The value 0.125 is exact in both float and double, so the timer can be compared for equality
  // after the conversion.
  t.deflector.aimFloor = 0.125;
  SetEnemyTuning(t);
  MakeShip({-200.0f, 0.0f});  // behind it
  auto* d = Make<ShotDeflector>(Point2{0.0f, 0.0f});
  // The ship is half a turn away, so this update is off target: it would take the timer below the
  // floor, and the floor holds it at 0.125.
  d->aimTimer = 0.001f;
  d->Update();
  EXPECT_EQ(d->state, ShotDeflector::kAiming);
  EXPECT_EQ(d->aimTimer, 0.125f);

  d->state = ShotDeflector::kCharging;
  d->aimTimer = 0.0f;
  d->angle = 0.0f;
  int32_t updates = 0;
  while (d->state == ShotDeflector::kCharging && updates < 600) {
    d->angle = 0.0f;  // held off target
    d->Update();
    ++updates;
  }
  EXPECT_EQ(d->state, ShotDeflector::kAiming);
  // The count of updates gives the time spent off target in seconds, with two frames of slack for
  // rounding and for the update on which the state changes.
  EXPECT_NEAR(updates / 60.0f, t.attractor.swirlMagnitude, 2.0f / 60.0f);
}

TEST_F(ShotDeflectorTest, ItDiesToOneShotForOneHundredFifty) {
  PlayerShip* ship = MakeShip({-200.0f, 0.0f});
  auto* d = Make<ShotDeflector>(Point2{0.0f, 0.0f});
  EXPECT_EQ(CountList(ListId::kShotDeflectors), 1);
  d->OnHit(ship, 1.0f);
  EXPECT_EQ(ship->score, 150);
  // The score comes with the hit itself, but the type's list is checked after the purge, which
  // takes the dead object out.
  world().PurgeDeadObjects();
  EXPECT_EQ(CountList(ListId::kShotDeflectors), 0);
}

}  // namespace
}  // namespace starvane::testing
