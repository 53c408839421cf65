// The Splitter's break-up, and the gravity well's hits, swallowing, burst, warning, pull
// between wells and its looping-sound slot.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

#include "game/core/owner_slots.h"
#include "game/second_mode/game_events.h"
#include "game/second_mode/gravity_well.h"
#include "game/second_mode/hunters.h"
#include "game/second_mode/shots.h"
#include "game/second_mode/splitter.h"
#include "game/second_mode/well_forces.h"
#include "tests/game_second_mode/craft_fixture.h"

namespace starvane::testing {
namespace {

using ::testing::ElementsAreArray;

using SplitterWellTest = CraftTest;

const WellTuning& Well() {
  return GetSecondModeTuning().enemies.well;
}

// The radius starts at its dormant value even for an activated well, and only Update brings it in
// line with the pulse. Tests that call AttractToWell directly therefore run with the dormant
// radius. The list holds the well from AddEntity on; nothing here deletes it.
GravityWell* NewWell(Point2 at, int32_t mass, bool activated) {
  auto* well = new GravityWell;
  well->flags = FlagEnemy | FlagWell;
  well->position = at;
  well->mass = mass;
  well->activated = activated ? 1 : 0;
  well->radius = WellRadius(mass, 0.0f, false);
  AddEntity(well);
  return well;
}

// FlagEnemy alone makes the entity active at once, with no materialising to wait out.
template <typename T = Chaser>
T* Enemy(Point2 at) {
  T* e = new T;
  e->flags = FlagEnemy;
  e->position = at;
  AddEntity(e);
  return e;
}

// A destroyed entity stays on the list with FlagDead set, so it has to be filtered out here. The
// order is that of the list, which the callers use to match each piece with its launch angle.
template <typename T>
std::vector<T*> Live() {
  std::vector<T*> found;
  for (Entity* e = GetEntityLists().main.head; e != nullptr; e = e->next) {
    if (auto* t = dynamic_cast<T*>(e); t != nullptr && !(e->flags & FlagDead)) {
      found.push_back(t);
    }
  }
  return found;
}

// Sounds are recorded as text, so the event is first turned into the text it would leave.
int64_t Occurrences(int32_t event) {
  const std::string call = EventCalls({event}).at(0);
  return std::count(SoundCalls().begin(), SoundCalls().end(), call);
}

// The fragments leave at 0, 120 and 240 degrees with the shot's velocity added, so the first moves
// at (6 + launch speed, -2). The enemy count rises by the full three because marking the Splitter
// dead does not take it off the count.
TEST_F(SplitterWellTest, AShotSplitterBreaksIntoThreeFragmentsCarryingTheShot) {
  const SplitterTuning& t = GetSecondModeTuning().enemies.splitter;
  Splitter* splitter = Enemy<Splitter>({10.0f, 5.0f});
  auto* shot = new PlayerShot;
  shot->velocity = {6.0f, -2.0f};
  AddEntity(shot);
  const int32_t enemies = GetEntityLists().enemyCount;
  SoundCalls().clear();
  splitter->OnShot(shot);
  EXPECT_EQ(craft->score, Splitter::kPoints);
  EXPECT_THAT(SoundCalls(), ElementsAreArray(EventCalls({12, 19})));
  EXPECT_TRUE(splitter->flags & FlagDead);
  const std::vector<Fragment*> fragments = Live<Fragment>();
  ASSERT_EQ(fragments.size(), 3u);
  EXPECT_EQ(GetEntityLists().enemyCount, enemies + 3);
  for (size_t i = 0; i < fragments.size(); ++i) {
    const Fragment& f = *fragments[i];
    const float a = static_cast<float>(i) * 6.2831853f / 3.0f;
    EXPECT_EQ(f.flags, FlagEnemy) << "active at once";
    EXPECT_EQ(f.position.x, 10.0f);
    EXPECT_NEAR(f.angle, a, 1e-5f);
    EXPECT_NEAR(f.velocity.x - shot->velocity.x, std::cos(a) * t.fragmentLaunchSpeed, 1e-4f);
    EXPECT_NEAR(f.velocity.y - shot->velocity.y, std::sin(a) * t.fragmentLaunchSpeed, 1e-4f);
    EXPECT_EQ(f.drawScale, t.fragmentDrawScale);
    EXPECT_EQ(f.colour.g, t.fragmentGreen);
  }
}

// A mass of 3 lasts three hits: two score 75 and the third destroys the well for 250. The chaser
// is never updated, so its velocity only adds up and each blast must raise it.
TEST_F(SplitterWellTest, ADormantWellShotThriceScoresHitsThenItsDestructionAndBlastsEachTime) {
  GravityWell* well = NewWell({0.0f, 0.0f}, 3, false);
  Chaser* near = Enemy({10.0f, 0.0f});
  SoundCalls().clear();
  std::vector<int32_t> scores;
  float pushed = 0.0f;
  for (int32_t hit = 0; hit < 3; ++hit) {
    const int32_t before = craft->score;
    // A well takes a hit without a shot, unlike the Splitter test, where the shot's velocity is
    // needed.
    well->OnShot(nullptr);
    scores.push_back(craft->score - before);
    EXPECT_GT(near->velocity.x, pushed) << "hit " << hit << " blasts the chaser away";
    pushed = near->velocity.x;
  }
  EXPECT_EQ(scores, (std::vector<int32_t>{75, 75, 250}));
  EXPECT_THAT(SoundCalls(), ElementsAreArray(EventCalls({26, 26, 12})));
  EXPECT_EQ(well->activated, 1);
  EXPECT_TRUE(well->flags & FlagDead);
}

// Each swallow adds one, so the mass goes 6, 7, 8 within one update. The warning is decided after
// the swallowing, so it never sees the 7.
TEST_F(SplitterWellTest, AWellFedToEightBurstsInTheSameUpdateIntoTenSwarmersWithoutWarning) {
  craft->position = {-90.0f, -40.0f};
  GravityWell* well = NewWell({0.0f, 0.0f}, 6, true);
  Enemy({1.0f, 0.0f});
  Enemy({0.0f, 1.0f});
  SoundCalls().clear();
  well->Update();
  EXPECT_EQ(well->mass, 8);
  EXPECT_TRUE(well->flags & FlagDead);
  EXPECT_EQ(Occurrences(EventWellAboutToBurst), 0);
  EXPECT_EQ(craft->score, 0) << "a burst and a swallow give no points";
  const std::vector<Swarmer*> swarmers = Live<Swarmer>();
  ASSERT_EQ(swarmers.size(), 10u);
  for (size_t i = 0; i < swarmers.size(); ++i) {
    const Swarmer& s = *swarmers[i];
    // Ten equal steps of a turn: swarmer 5 leaves at half a turn, straight along negative x.
    const float a = 6.2831853f * static_cast<float>(i) * 0.1f;
    EXPECT_NEAR(s.velocity.x, std::cos(a) * Well().swarmerLaunchSpeed, 1e-4f) << i;
    EXPECT_NEAR(s.velocity.y, std::sin(a) * Well().swarmerLaunchSpeed, 1e-4f) << i;
    EXPECT_EQ(s.freeFlightFrames, 10);
    EXPECT_EQ(s.flags, FlagEnemy);
  }
  // Two swallows and the burst: three sprays of debris.
  EXPECT_EQ(Count(GetEntityLists().shards), 3u * 45u);
}

// Five swallows take the mass from 3 to 8, and the sixth chaser is passed over though it stands at
// the same point.
TEST_F(SplitterWellTest, AtMostFiveSwallowsAFrameAndTheSixthIsNeitherSwallowedNorPulled) {
  SecondModeTuning tuning = GetSecondModeTuning();
  // This is a radius of 0.5, and the chasers stand 1.0 away. Without it the blasts would push the
  // sixth chaser and its zero velocity would prove nothing.
  tuning.enemies.well.impulseRadiusSq = 0.25f;  // the swallows' blasts do not reach
  SetSecondModeTuning(tuning);
  GravityWell* well = NewWell({0.0f, 0.0f}, 3, true);
  std::vector<Chaser*> chasers;
  for (int32_t i = 0; i < 6; ++i) {
    chasers.push_back(Enemy({1.0f, 0.0f}));
  }
  AttractToWell(well, GetEntityLists().main);
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_TRUE(chasers[i]->flags & FlagDead) << i;
  }
  EXPECT_FALSE(chasers[5]->flags & FlagDead);
  EXPECT_EQ(chasers[5]->velocity.x, 0.0f);
  EXPECT_EQ(chasers[5]->velocity.y, 0.0f);
  EXPECT_EQ(well->mass, 8);
}

// The tick is tested before it is raised, so 61 updates see ticks 0 to 60 and leave 61. The shot
// takes the mass from 7 to 6, and the next update clears the ticks and gives the well its plain
// colour again.
TEST_F(SplitterWellTest, AtMassSevenTheWellWarnsEveryThirtyFramesUntilShotBackToSix) {
  craft->position = {-90.0f, -40.0f};
  GravityWell* well = NewWell({60.0f, 0.0f}, 7, true);
  SoundCalls().clear();
  well->Update();
  EXPECT_EQ(Occurrences(EventWellAboutToBurst), 1) << "the first frame at mass 7";
  for (int32_t frame = 1; frame < 61; ++frame) {
    well->Update();
  }
  EXPECT_EQ(Occurrences(EventWellAboutToBurst), 3) << "frames 0, 30 and 60";
  EXPECT_EQ(well->warningTicks, 61);
  well->OnShot(nullptr);
  well->Update();
  EXPECT_EQ(well->warningTicks, 0);
  EXPECT_FLOAT_EQ(well->colour.r, 1.0f + well->pulse);
  EXPECT_FLOAT_EQ(well->colour.g, Well().green + well->pulse);
  EXPECT_FLOAT_EQ(well->colour.b, Well().blue + well->pulse);
}

// The second well and the chaser both stand 20 from the first, so the distance drops out and only
// the factor separates the two pulls.
TEST_F(SplitterWellTest, WellsPullEachOtherWeakerAndOneInsideTheOthersReachIsSwallowed) {
  GetEntityLists().craft = nullptr;
  GravityWell* a = NewWell({0.0f, 0.0f}, 3, true);
  GravityWell* b = NewWell({20.0f, 0.0f}, 3, true);
  Chaser* chaser = Enemy({0.0f, 20.0f});
  AttractToWell(a, GetEntityLists().main);
  const float wellPull = std::hypot(b->velocity.x, b->velocity.y);
  const float enemyPull = std::hypot(chaser->velocity.x, chaser->velocity.y);
  // Without this, two pulls of zero would satisfy the comparison below.
  EXPECT_GT(enemyPull, 0.0f);
  EXPECT_NEAR(wellPull, enemyPull * Well().wellOnWellFactor, 1e-6f);
  b->position = {5.0f, 0.0f};
  AttractToWell(a, GetEntityLists().main);
  EXPECT_TRUE(b->flags & FlagDead);
  // A swallowed well adds one like any other enemy, not its own mass of 3.
  EXPECT_EQ(a->mass, 4);
  EXPECT_TRUE(Live<Swarmer>().empty()) << "a swallowed well releases nothing";
  GetEntityLists().craft = craft;
}

TEST_F(SplitterWellTest, OnlyAnActivatedWellPullsAndHoldsASoundSlot) {
  craft->position = {-90.0f, -40.0f};
  GravityWell* well = NewWell({0.0f, 0.0f}, 3, false);
  Chaser* chaser = Enemy({30.0f, 0.0f});
  // Looks the slots up anew at each call, so the same check serves before and after activation.
  const auto owned = [well] {
    return std::any_of(GetSoundSlots().begin(), GetSoundSlots().end(),
                       [well](const SoundSlot& s) { return s.owner == OwnerKeyOf(well); });
  };
  well->Update();
  EXPECT_EQ(chaser->velocity.x, 0.0f) << "dormant: no pull";
  EXPECT_FALSE(owned());
  EXPECT_EQ(well->radius, WellRadius(3, 0.0f, false));
  // Set directly because a hit would also blast the chaser outwards and lower the mass, spoiling
  // the checks on the pull and the radius.
  well->activated = 1;
  well->Update();
  EXPECT_LT(chaser->velocity.x, 0.0f);
  EXPECT_TRUE(owned());
  EXPECT_EQ(well->radius, WellRadius(3, well->pulse, true));
}

// At distance zero a direction would be 0 / 0, and the NaN would spread into the velocity and from
// there into the position.
TEST_F(SplitterWellTest, AnEntityOnTheWellsCentreIsSwallowedOrLeftWithoutADirection) {
  GravityWell* well = NewWell({0.0f, 0.0f}, 3, true);
  auto* shot = new PlayerShot;
  AddEntity(shot);
  Chaser* chaser = Enemy({0.0f, 0.0f});
  AttractToWellEverywhere(well);
  EXPECT_TRUE(chaser->flags & FlagDead) << "swallowing needs no direction";
  EXPECT_EQ(shot->velocity.x, 0.0f);
  EXPECT_FALSE(std::isnan(shot->velocity.y));
  // A new chaser is needed because the first is already dead.
  Chaser* stacked = Enemy({0.0f, 0.0f});
  RadialImpulseEverywhere(well);
  EXPECT_EQ(stacked->velocity.x, 0.0f) << "a blast has no direction for it either";
  EXPECT_FALSE(std::isnan(stacked->velocity.y));
}

}  // namespace
}  // namespace starvane::testing
