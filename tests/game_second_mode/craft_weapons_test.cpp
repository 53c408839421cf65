/*
 * Steps a craft one frame at a time and checks the shots, cooldown and sound events that come out.
 * Each test sets weapon fields and the right stick on the fixture's craft, calls Update and reads
 * the global shot list. Shots stay in that list between frames, so cases that count from zero must
 * empty it first. A volley needs both a deflected stick and a cooldown that has run down to zero,
 * so the tests either zero fireCooldown or step enough frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/second_mode/shots.h"
#include "tests/game_second_mode/craft_fixture.h"

namespace starvane::testing {
namespace {

struct Volley {
  std::vector<float> angles;
  bool homing = false;
};

// Walks the list from its head, so the angles keep list order and can be matched to expected
// offsets by index. The homing flag is that of the last shot walked, and stays false when nothing
// was fired.
Volley ShotsFired() {
  Volley v;
  for (Entity* e = GetEntityLists().shots.head; e != nullptr; e = e->next) {
    v.angles.push_back(e->angle);
    v.homing = dynamic_cast<HomingShot*>(e) != nullptr;
  }
  return v;
}

void ClearShots() {
  EntityLists& lists = GetEntityLists();
  while (Entity* e = lists.shots.head) {
    lists.shots.head = e->next;
    delete e;
  }
  // An empty list's tail is the address of its own head. Left alone, it would still point into a
  // deleted shot and the next append would write there.
  lists.shots.tail = &lists.shots.head;
}

TEST_F(CraftTest, EachWeaponKindFiresItsVolleyWithItsCooldownAndOneEvent) {
  const CraftTuning& t = TestTuning().craft;
  const float theta = 0.5f;
  struct Case {
    int32_t kind;
    bool upgraded;
    std::vector<float> offsets;
    bool homing;
    float cooldown;
    int32_t event;  // 0: none
  };
  // Offsets are relative to the aim and listed in firing order. turnRate serves twice: as kind 2's
  // cooldown and as the side angle of kind 3's basic fan.
  const Case cases[] = {
      {0, false, {0.0f}, false, t.standardCooldown, 5},
      {0, true, {-t.twinSpread, t.twinSpread}, false, t.standardCooldown, 5},
      {1, false, {0.0f}, false, t.kind1CooldownBasic, 6},
      {1, true, {-t.twinSpread, t.twinSpread}, false, t.kind1CooldownUpgraded, 6},
      {2, false, {0.0f}, true, t.turnRate, 7},
      {2, true, {-t.twinSpread, t.twinSpread}, true, t.turnRate, 7},
      {3, false, {-t.turnRate, 0.0f, t.turnRate}, false, t.standardCooldown, 8},
      {3,
       true,
       {-t.fanSpreadOuter, -t.fanSpreadInner, 0.0f, t.fanSpreadInner, t.fanSpreadOuter},
       false,
       t.standardCooldown,
       8},
      {4, true, {}, false, 0.0f, 0},  // an unknown kind fires nothing
  };
  SetRightStick(0.75f * std::cos(theta), 0.75f * std::sin(theta));
  for (const Case& c : cases) {
    ClearShots();
    SoundCalls().clear();
    craft->weaponKind = c.kind;
    craft->weaponUpgraded = c.upgraded ? 1 : 0;
    // Each case gets a single Update, so a cooldown left by the case before would suppress its
    // volley.
    craft->fireCooldown = 0.0f;
    craft->Update();
    const Volley v = ShotsFired();
    ASSERT_EQ(v.angles.size(), c.offsets.size()) << "kind " << c.kind << " " << c.upgraded;
    for (size_t i = 0; i < v.angles.size(); ++i) {
      EXPECT_NEAR(v.angles[i], theta + c.offsets[i], 1e-4f) << c.kind << " shot " << i;
    }
    EXPECT_EQ(v.homing, c.homing) << c.kind;
    for (Entity* e = GetEntityLists().shots.head; e != nullptr; e = e->next) {
      EXPECT_EQ(e->drawScale, c.homing ? 1.0f : t.shotDrawScale) << c.kind;
      EXPECT_EQ(e->colour.b, 0.0f) << "yellow";
    }
    EXPECT_EQ(craft->fireCooldown, c.cooldown) << c.kind << " " << c.upgraded;
    EXPECT_EQ(SoundCalls(), c.event == 0 ? std::vector<std::string>{} : EventCalls({c.event}))
        << c.kind << " " << c.upgraded;
  }
}

TEST_F(CraftTest, ShotsInheritTheCraftsVelocity) {
  for (float aimX : {0.75f, -0.75f}) {
    ClearShots();
    craft->fireCooldown = 0.0f;
    craft->velocity = {2.0f, 0.0f};  // 1.5 after this frame's friction
    SetRightStick(aimX, 0.0f);
    craft->Update();
    ASSERT_EQ(Count(GetEntityLists().shots), 1u);
    const float speed = TestTuning().shots.craftShotSpeed;
    EXPECT_NEAR(GetEntityLists().shots.head->velocity.x, (aimX > 0 ? speed : -speed) + 1.5f, 1e-5f);
  }
}

TEST_F(CraftTest, TheNextVolleyComesWhenTheCooldownHasRunDownAndTheLastPowerUpVolleyFallsBack) {
  // Cooldown 0.125 takes two frame steps of 0.0625 to reach the floor.
  craft->weaponKind = 3;
  // Frames 0 and 3 spend the two volleys at three shots each. The second returns the weapon to
  // kind 0, so frame 6 fires one shot.
  craft->powerUpVolleys = 2;
  SetRightStick(0.75f, 0.0f);
  std::vector<size_t> shotsPerFrame;
  for (int frame = 0; frame < 7; ++frame) {
    const size_t before = Count(GetEntityLists().shots);
    craft->Update();
    shotsPerFrame.push_back(Count(GetEntityLists().shots) - before);
  }
  EXPECT_EQ(shotsPerFrame, (std::vector<size_t>{3, 0, 0, 3, 0, 0, 1}));
  EXPECT_EQ(craft->weaponKind, 0);
  EXPECT_EQ(craft->powerUpVolleys, 0);
}

TEST_F(CraftTest, TheCooldownRunsDownWithTheAimStickIdleAndAnIdleStickKeepsItAtTheFloor) {
  // Two idle steps give 0.125 - 2 x 0.0625 = 0 exactly; the third checks that it does not go
  // negative.
  craft->fireCooldown = 0.125f;
  craft->Update();
  craft->Update();
  EXPECT_EQ(craft->fireCooldown, 0.0f);
  craft->Update();
  EXPECT_EQ(craft->fireCooldown, 0.0f) << "at the floor it stays";
  SetRightStick(0.75f, 0.0f);
  craft->Update();
  EXPECT_EQ(Count(GetEntityLists().shots), 1u) << "the first deflected frame fires";
}

}  // namespace
}  // namespace starvane::testing
