// The player ship: sticks, volleys, bombs, invulnerability, walls and touches.
#include <cmath>

#include "console/xam/xinput.h"
#include "game/core/control_settings.h"
#include "game/core/game_flow_state.h"
#include "game/objects/stick.h"
#include "tests/game_objects/objects_fixture.h"

namespace starvane::testing {
namespace {

using ShipTest = ObjectsTest;

TEST_F(ShipTest, TheDeadZoneKeepsLengthsFromItUpAndCapsAtOne) {
  float dz = tuning().ship.deadZone;
  struct Case {
    float x, y, outX, outY;
  };
  // A length equal to the dead zone passes, while 0.99 of it gives zero. Lengths above it are not
  // rescaled, so 0.6 stays 0.6. The input (3, 4) has length 5 and is divided by it, giving (0.6,
  // 0.8).
  const Case cases[] = {
      {0.0f, 0.0f, 0.0f, 0.0f}, {dz, 0.0f, dz, 0.0f},     {0.0f, dz * 0.99f, 0.0f, 0.0f},
      {0.6f, 0.0f, 0.6f, 0.0f}, {3.0f, 4.0f, 0.6f, 0.8f},
  };
  for (const Case& c : cases) {
    // Starting from 9 shows up a call that leaves the output unwritten where it should be zero.
    Point2 out{9.0f, 9.0f};
    ApplyStickDeadZone(&out, c.x, c.y);
    EXPECT_FLOAT_EQ(out.x, c.outX) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(out.y, c.outY) << c.x << "," << c.y;
  }
}

TEST_F(ShipTest, EachWeaponFiresItsVolleyWithItsSoundAndCooldown) {
  struct Case {
    int32_t weapon;
    int32_t shots;
    int32_t cue;
    float cooldown;
  };
  const ObjectTuning::Ship& t = tuning().ship;
  // Weapon 3 is the empty case: no shot, no cue (written as -1) and a cooldown left at 0. Even so,
  // hasFired is expected to be 1 for it, so the flag follows the trigger and not the number of
  // shots.
  const Case cases[] = {{0, 2, 5, t.fireInterval0},
                        {1, 3, 6, t.fireInterval1},
                        {2, 5, 7, t.fireInterval0},
                        {3, 0, -1, 0.0f}};
  SetPad(0, 0, 1, 0);
  for (const Case& c : cases) {
    world().DeleteAllObjects();
    Recorded().cues.clear();
    PlayerShip* ship = MakeShip();
    ship->weapon = c.weapon;
    Step();
    EXPECT_EQ(CountList(ListId::kProjectiles), c.shots) << "weapon " << c.weapon;
    EXPECT_EQ(Recorded().cues, c.cue < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{c.cue});
    EXPECT_FLOAT_EQ(ship->fireCooldown, c.cooldown);
    EXPECT_EQ(ship->hasFired, 1);
  }
}

TEST_F(ShipTest, HeldFireLeavesAtOnceThenWaitsOutTheCooldown) {
  SetPad(0, 0, 1, 0);
  PlayerShip* ship = MakeShip();
  int32_t volleys = 0;
  int32_t frames = 0;
  // A volley is recognised by the projectile list growing during a step. The limit of 200 frames
  // makes a ship that stops firing fail the test instead of hanging it.
  while (volleys < 3 && frames < 200) {
    int32_t before = CountList(ListId::kProjectiles);
    Step();
    ++frames;
    if (CountList(ListId::kProjectiles) > before) {
      ++volleys;
    }
    if (frames == 1) {
      EXPECT_EQ(volleys, 1);
    }
  }
  // 0.115 s between volleys at 60 frames a second: a volley every 8th frame.
  EXPECT_EQ(frames, 1 + 2 * 8);
  (void)ship;
}

TEST_F(ShipTest, AnUpgradeRunsOutAfterItsLastVolley) {
  SetPad(0, 0, 1, 0);
  PlayerShip* ship = MakeShip();
  ship->weapon = 2;
  // The last volley still leaves with the upgrade's five shots, and the weapon falls back to 0
  // within the same step.
  ship->volleysLeft = 1;
  Step();
  EXPECT_EQ(CountList(ListId::kProjectiles), 5);
  EXPECT_EQ(ship->weapon, 0);
  world().PurgeDeadObjects();
  // Clearing the cooldown lets the very next step fire, so the growth of the list is one volley of
  // the basic weapon: two shots.
  ship->fireCooldown = 0.0f;
  int32_t before = CountList(ListId::kProjectiles);
  Step();
  EXPECT_EQ(CountList(ListId::kProjectiles) - before, 2);
}

TEST_F(ShipTest, OneBombPerPressAndOnlyAfterTheCooldown) {
  PlayerShip* ship = MakeShip();
  SetPad(0, 0, 0, 0, 1.0f);
  Step();
  EXPECT_EQ(ship->bombs, 2);
  EXPECT_EQ(CountList(ListId::kBombBlasts), 1);
  EXPECT_EQ(ship->shieldTime > 0.0f, true);
  Step();  // still held
  EXPECT_EQ(ship->bombs, 2);
  SetPad(0, 0, 0, 0);
  Step();
  // The release before this press has ended the hold, so the cooldown is what blocks the bomb
  // here, not the rule of one bomb per press.
  SetPad(0, 0, 0, 0, 0.0f, 1.0f);  // the other trigger, within the cooldown
  Step();
  EXPECT_EQ(ship->bombs, 2);
  SetPad(0, 0, 0, 0);
  // Thirty steps are half a second, long enough to outlast the bomb cooldown with both triggers
  // up.
  for (int32_t i = 0; i < 30; ++i) {
    Step();
  }
  SetPad(0, 0, 0, 0, 0.0f, 1.0f);
  Step();
  EXPECT_EQ(ship->bombs, 1);
  ship->bombs = 0;
  SetPad(0, 0, 0, 0);
  Step();
  SetPad(0, 0, 0, 0, 1.0f);
  for (int32_t i = 0; i < 30; ++i) {
    Step();
  }
  EXPECT_EQ(ship->bombs, 0);
  // The press is remembered even with no bombs in stock, so holding the trigger through a refill
  // does not count as a new press.
  EXPECT_EQ(ship->bombHeld, 1);
  // Two cues match the two bombs dropped: the held trigger, the press within the cooldown and the
  // press with an empty stock made no sound.
  EXPECT_EQ(std::count(Recorded().cues.begin(), Recorded().cues.end(), 8), 2);
}

TEST_F(ShipTest, TheSchemeBitsChooseSticksAndBombButtons) {
  // With the sticks swapped, the same right-stick push that fires in the other tests moves the
  // ship here. Both triggers are pressed as well, to show that they no longer drop bombs.
  GetControlSettings(0)->schemeBits = kSchemeMoveRightStick | kSchemeBombShoulders;
  PlayerShip* ship = MakeShip();
  SetPad(0, 0, 1, 0, 1.0f, 1.0f);  // triggers do nothing under this scheme
  Step();
  EXPECT_GT(ship->velocity.x, 0.0f);
  EXPECT_EQ(CountList(ListId::kProjectiles), 0);  // the aim is the left stick, at rest
  EXPECT_EQ(ship->bombs, 3);
  SetPad(0, 0, 1, 0, 0.0f, 0.0f, console::xam::kXInputRightShoulder);
  Step();
  EXPECT_EQ(ship->bombs, 2);
}

TEST_F(ShipTest, AControllerOutsideTheTableReadsNothing) {
  // Index 7 lies outside the controller table. The pad is pushed on both sticks and both triggers,
  // so reading it by mistake would show as shots, a spent bomb or thrust.
  GetGameFlowState().playingController = 7;
  SetPad(1, 0, 1, 0, 1.0f, 1.0f);
  PlayerShip* ship = MakeShip();
  ship->velocity = {100.0f, 0.0f};
  Step();
  EXPECT_EQ(CountList(ListId::kProjectiles), 0);
  EXPECT_EQ(ship->bombs, 3);
  EXPECT_LT(ship->velocity.x, 100.0f);  // damped, not thrust
  EXPECT_EQ(Recorded().cueParams[0], 0.0f);
}

TEST_F(ShipTest, TheRingBlinksInTheLastSecondWithATickOnEachVisibleStart) {
  PlayerShip* ship = MakeShip();
  float step = 1.0f / 60.0f;
  struct Case {
    float before;  // invulnerability before the tick
    uint8_t ringShown;
    bool tick;
  };
  // One step is added to the times because the tick takes 1/60 s off before the blink is worked
  // out. The n in the comments is the remaining time in sixtieths: 0.85 s gives 51.
  const Case cases[] = {
      {2.0f, 1, false},
      {0.9f + step, 1, true},    // n = 54
      {0.85f + step, 1, false},  // n = 51
      {0.75f + step, 0, false},  // n = 45
  };
  for (const Case& c : cases) {
    Recorded().cues.clear();
    ship->invulnerableTime = c.before;
    Step();
    EXPECT_EQ(ship->ringShown, c.ringShown) << c.before;
    // Ring and ship share one outline, with the ship's 16 points kept when the ring is off, so
    // hiding the ring is a matter of a shorter point count.
    EXPECT_EQ(ship->shapePointCount, c.ringShown ? 64 : 16);
    EXPECT_EQ(Recorded().cues == std::vector<int32_t>{11}, c.tick) << c.before;
  }
}

// The grid feels the ship whenever its own shape is drawn, ring or no ring.
TEST_F(ShipTest, TheShipIsShownWhileAliveWhetherOrNotItsRingShows) {
  const float step = 1.0f / 60.0f;
  struct Case {
    const char* name;
    float invulnerable, down;
    uint8_t shown, ringShown;
  };
  const Case cases[] = {
      {"long after the respawn", 0.0f, 0.0f, 1, 0},
      {"ring shown", 2.0f, 0.0f, 1, 1},
      {"ring in its off blink", 0.75f + step, 0.0f, 1, 0},
      {"down", 0.0f, 0.5f, 0, 0},
  };
  for (const Case& c : cases) {
    world().DeleteAllObjects();
    PlayerShip* ship = MakeShip();
    ship->invulnerableTime = c.invulnerable;
    ship->deadTimer = c.down;
    Step();
    EXPECT_EQ(ship->shown, c.shown) << c.name;
    EXPECT_EQ(ship->ringShown, c.ringShown) << c.name;
  }

  // Materialising, at the start of a game and after a lost life, and dead.
  world().DeleteAllObjects();
  // Made directly and not through MakeShip, so that the ship is still materialising when it is
  // stepped.
  PlayerShip* fresh = world().Make<PlayerShip>(Point2{0.0f, 0.0f});
  Step();
  EXPECT_TRUE(fresh->Has(kSpawning));
  EXPECT_EQ(fresh->shown, 0);
  PlayerShip* ship = MakeShip({200.0f, 0.0f});
  Step();
  // Half a step is left, so the next step uses the timer up and starts the rematerialising within
  // the same call.
  ship->deadTimer = 0.5f * step;
  Step();
  EXPECT_TRUE(ship->Has(kSpawning));
  EXPECT_EQ(ship->shown, 0) << "rematerialising";
  ship->flags &= ~kSpawning;
  Step();
  ASSERT_EQ(ship->shown, 1);
  // The respawn has granted invulnerability, which would absorb the touch below. With it cleared
  // and one life left, the touch is fatal.
  ship->invulnerableTime = 0.0f;
  ship->lives = 1;
  ship->OnTouchEnemy(*MakeActor({200.0f, 0.0f}));
  EXPECT_TRUE(ship->Has(kDead));
  // No step follows the touch, so OnTouchEnemy itself has to clear the shown flag.
  EXPECT_EQ(ship->shown, 0) << "dead";
}

TEST_F(ShipTest, AShipAlongTheWallSoundsOncePerStretchOfContact) {
  // The ship's edge starts exactly on the wall at x = 495. Its velocity is set again in each pass
  // because contact zeroes the x part.
  PlayerShip* ship = MakeShip({495.0f - tuning().ship.radius, 0.0f});
  auto wallCues = [] { return std::count(Recorded().cues.begin(), Recorded().cues.end(), 9); };
  for (int32_t i = 0; i < 3; ++i) {
    ship->velocity = {600.0f, 300.0f};
    Step();
    EXPECT_EQ(ship->velocity.x, 0.0f);
    EXPECT_GT(ship->velocity.y, 0.0f);  // slides along
  }
  EXPECT_EQ(wallCues(), 1);
  // One frame without contact is enough for the next contact to sound again.
  ship->velocity = {-600.0f, 0.0f};
  Step();
  // The step before moved the ship 10 units off the wall; 6000 units a second is 100 units in one
  // frame, enough to reach it again.
  ship->velocity = {6000.0f, 0.0f};
  Step();
  EXPECT_EQ(wallCues(), 2);
}

TEST_F(ShipTest, TouchOutcomes) {
  struct Case {
    const char* name;
    float shield, invulnerable, down;
    int32_t lives;
    std::vector<int32_t> cues;
    int32_t livesAfter;
    std::vector<int32_t> series;
  };
  // In the cues, 2 is missing from the last life, where 36 and 1 are heard instead, and the down
  // ship makes no sound at all. A lost life leaves a series of 1000 particles, the last one 3000.
  const Case cases[] = {
      {"shield", 0.1f, 0.0f, 0.0f, 3, {2}, 3, {}},
      {"invulnerable", 0.0f, 1.0f, 0.0f, 3, {12, 2}, 3, {}},
      {"down", 0.0f, 0.0f, 0.5f, 3, {}, 3, {}},
      {"life lost", 0.0f, 0.0f, 0.0f, 3, {4, 2}, 2, {1000}},
      {"last life", 0.0f, 0.0f, 0.0f, 1, {4, 1, 36}, 0, {3000}},
  };
  for (const Case& c : cases) {
    world().DeleteAllObjects();
    // The recorder and the pause state are shared by the cases, and the lost life sets the pause
    // to 1, so both are cleared before each ship is made.
    Recorded() = Recorder{};
    GetGameFlowState().deathPauseState = 0;
    PlayerShip* ship = MakeShip();
    ship->shieldTime = c.shield;
    ship->invulnerableTime = c.invulnerable;
    ship->deadTimer = c.down;
    ship->lives = c.lives;
    // A multiplier above 1 makes its reset on a lost life visible.
    ship->multiplier = 4;
    TestActor* enemy = MakeActor({0, 0});
    TestActor* bystander = MakeActor({200, 0});
    ship->OnTouchEnemy(*enemy);
    EXPECT_EQ(Recorded().cues, c.cues) << c.name;
    EXPECT_EQ(ship->lives, c.livesAfter) << c.name;
    EXPECT_EQ(Recorded().series, c.series) << c.name;
    EXPECT_EQ(ship->score, 0) << c.name;
    bool lost = c.livesAfter < c.lives;
    // The touching enemy dies in each case but the down one, where the touch is ignored. The
    // unchanged score shows that such a death earns nothing.
    EXPECT_EQ(enemy->Has(kDead), c.down == 0.0f) << c.name;
    EXPECT_EQ(CountList(ListId::kKillerMarkers), lost ? 1 : 0) << c.name;
    EXPECT_EQ(ship->lostLife, lost ? 1 : 0) << c.name;
    if (std::string(c.name) == "life lost") {
      EXPECT_EQ(enemy->kills, 0);  // marked, not killed
      EXPECT_EQ(bystander->kills, 1);
      EXPECT_EQ(ship->multiplier, 1);
      EXPECT_EQ(ship->deadTimer, 1.0f);
      EXPECT_EQ(GetGameFlowState().deathPauseState, 1);
      EXPECT_EQ(Recorded().gameOvers, 0);
    }
    if (std::string(c.name) == "last life") {
      EXPECT_TRUE(ship->Has(kDead));
      EXPECT_TRUE(bystander->Has(kDead));
      EXPECT_EQ(bystander->kills, 0);  // exploded, not killed
      EXPECT_EQ(Recorded().explosions, std::vector<int32_t>{15});
      EXPECT_EQ(GetGameFlowState().lives, 0);
      EXPECT_EQ(Recorded().gameOvers, 1);
    }
  }
}

TEST_F(ShipTest, ADownShipRematerialisesWhereItStoodKeepingItsStock) {
  PlayerShip* ship = MakeShip({100.0f, 50.0f});
  // Two and a half frames of downtime last through two steps and run out in the third, which is
  // why the checks after three steps find the ship respawning.
  ship->deadTimer = 2.5f / 60.0f;
  ship->bombs = 5;
  ship->score = 1234;
  // Both sticks stay pushed the whole time, so the zero velocity and the empty projectile list
  // show that a down ship ignores its input.
  SetPad(1, 0, 1, 0);
  Step();
  EXPECT_EQ(ship->shape, nullptr);
  EXPECT_EQ(ship->velocity.x, 0.0f);
  Step();
  Step();
  EXPECT_TRUE(ship->Has(kSpawning));
  EXPECT_EQ(Recorded().cues, std::vector<int32_t>{3});
  EXPECT_EQ(ship->invulnerableTime, tuning().ship.respawnInvulnerability);
  EXPECT_EQ(ship->position.x, 100.0f);
  EXPECT_EQ(ship->bombs, 5);
  EXPECT_EQ(ship->score, 1234);
  EXPECT_EQ(CountList(ListId::kProjectiles), 0);
}

}  // namespace
}  // namespace starvane::testing
