// Scores and the three awards: one of each kind at most per call, in the order bomb,
// life, power-up; nothing without a craft.
#include <gmock/gmock.h>

#include <thread>

#include "console/crt/rand.h"
#include "game/second_mode/awards.h"
#include "tests/game_second_mode/second_mode_fixture.h"

namespace starvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class AwardsTest : public SecondModeTest {
 protected:
  // The craft goes in twice: the craft pointer is how scoring finds it, and AddEntity puts it
  // among the world's entities.
  void SetUp() override {
    SecondModeTest::SetUp();
    craft_ = new TestCraft;
    GetEntityLists().craft = craft_;
    AddEntity(craft_);
  }
  TestCraft* craft_ = nullptr;
};

TEST_F(AwardsTest, PointsBelowEveryThresholdOnlyScore) {
  AddScore(nullptr, 45);
  EXPECT_EQ(craft_->score, 45);
  EXPECT_EQ(craft_->weaponKind, 0);
  EXPECT_EQ(craft_->bombs, 3);
  EXPECT_THAT(SoundCalls(), IsEmpty());
}

TEST_F(AwardsTest, ReachingThePowerUpThresholdExactlyGivesAWeaponFromTheGenerator) {
  craft_->score = 2455;
  int expectedKind = 0;
  // The generator's state belongs to the thread, so the first draw on one new thread equals the
  // first draw on another. Running AddScore on the test's own thread would make the kind depend on
  // earlier draws.
  std::thread([&] {
    const int k = console::crt::rand() % 3;  // the draw AddScore makes on a fresh thread
    expectedKind = k + 1;
  }).join();
  std::thread([&] { AddScore(nullptr, 45); }).join();
  // 2455 + 45 lands exactly on 2500, so reaching a threshold is enough, and the next one moves up
  // by 2500.
  EXPECT_EQ(craft_->score, 2500);
  EXPECT_EQ(craft_->weaponKind, expectedKind);
  EXPECT_EQ(craft_->powerUpVolleys, kPowerUpVolleys[expectedKind - 1]);
  EXPECT_EQ(craft_->nextPowerUpScore, 5000);
  EXPECT_THAT(SoundCalls(), ElementsAre("cue 61"));
}

TEST_F(AwardsTest, OneBigScoreGrantsOneOfEachKindInOrderAndLaterCallsCatchUp) {
  AddScore(nullptr, 30000);
  EXPECT_EQ(craft_->bombs, 4);
  EXPECT_EQ(craft_->lives, 4);
  EXPECT_EQ(craft_->nextBombScore, 50000);
  EXPECT_EQ(craft_->nextLifeScore, 40000);
  EXPECT_EQ(craft_->nextPowerUpScore, 5000);
  EXPECT_THAT(SoundCalls(), ElementsAre("cue 59", "cue 60", "cue 61"));
  SoundCalls().clear();
  // Adding nothing still checks the thresholds: 30000 is past 5000, which moves to 7500, but short
  // of 40000 and 50000, so only the power-up sounds.
  AddScore(nullptr, 0);
  EXPECT_EQ(craft_->nextPowerUpScore, 7500);
  EXPECT_THAT(SoundCalls(), ElementsAre("cue 61"));
}

TEST_F(AwardsTest, WithoutACraftNothingChanges) {
  ClearEntityLists(GetEntityLists());
  AddScore(nullptr, 30000);
  EXPECT_THAT(SoundCalls(), IsEmpty());
}

}  // namespace
}  // namespace starvane::testing
