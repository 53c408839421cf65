/*
 * Drives the craft the way a player does: a test sets raw pad values, calls Update once per frame,
 * then reads the craft, the entity lists and the recorded sounds. Some state carries over between
 * frames, namely the engine sound mark, the bomb latch and the wall debounce counters, so the
 * number and order of Update calls is part of each test. Expected sounds are built with
 * EventCalls, which names game events rather than cues. The control scheme table is checked
 * separately, without a craft.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/control_settings.h"
#include "game/core/controllers.h"
#include "game/core/game_flow_state.h"
#include "game/objects/stick.h"
#include "game/second_mode/craft_controls.h"
#include "game/second_mode/shards.h"
#include "game/second_mode/world_state.h"
#include "tests/game_second_mode/craft_fixture.h"

namespace starvane::testing {
namespace {

using console::xam::kXInputRightShoulder;

// The three bits act independently: 1 moves the move stick from controls 0 and 1 to 2 and 3, 2
// does the same for aim, and 4 changes the bomb pair from 8 and 9 to 10 and 11. Scheme 5 is 1 + 4,
// so it has move 2 and 3, aim 0 and 1, bombs 10 and 11.
TEST(SchemeControlIds, EachSchemeBitPicksItsControls) {
  struct Case {
    uint32_t bits;
    SchemeControlIds ids;
  };
  constexpr SchemeControlIds L{0, 1, 0, 1, 8, 9};
  const Case cases[] = {
      {0, L},
      {1, {2, 3, 0, 1, 8, 9}},
      {2, {0, 1, 2, 3, 8, 9}},
      {3, {2, 3, 2, 3, 8, 9}},
      {4, {0, 1, 0, 1, 10, 11}},
      {5, {2, 3, 0, 1, 10, 11}},
      {6, {0, 1, 2, 3, 10, 11}},
      {7, {2, 3, 2, 3, 10, 11}},
  };
  for (const Case& c : cases) {
    const SchemeControlIds ids = ControlIdsForScheme(c.bits);
    EXPECT_EQ(ids.moveX, c.ids.moveX) << c.bits;
    EXPECT_EQ(ids.moveY, c.ids.moveY) << c.bits;
    EXPECT_EQ(ids.aimX, c.ids.aimX) << c.bits;
    EXPECT_EQ(ids.aimY, c.ids.aimY) << c.bits;
    EXPECT_EQ(ids.bombFirst, c.ids.bombFirst) << c.bits;
    EXPECT_EQ(ids.bombSecond, c.ids.bombSecond) << c.bits;
  }
}

TEST_F(CraftTest, AMoveStickAtTheThresholdIsIdle) {
  // Squared length 0.25 equals the threshold.
  SetLeftStick(0.5f, 0.0f);
  // Set beforehand so that going idle has a running engine to stop, which is event 3.
  craft->engineSoundOn = 1;
  craft->velocity = {4.0f, -2.0f};
  craft->angle = 1.0f;
  craft->Update();
  EXPECT_FLOAT_EQ(craft->velocity.x, 3.0f) << "friction only";
  EXPECT_FLOAT_EQ(craft->velocity.y, -1.5f);
  EXPECT_EQ(craft->angle, 1.0f);
  EXPECT_EQ(Count(GetEntityLists().shards), 0u);
  EXPECT_EQ(SoundCalls(), EventCalls({3}));
  EXPECT_EQ(craft->engineSoundOn, 0);
}

TEST_F(CraftTest, ADeflectedStickThrustsAndLeavesOneExhaustShardAFrameWithOneEngineEvent) {
  // The speed after each frame is 0.28125, 0.4921875 and 0.650390625, since thrust is added before
  // friction is applied.
  SetLeftStick(0.75f, 0.0f);
  for (int frame = 0; frame < 3; ++frame) {
    craft->Update();
  }
  // v = (v + 0.5 x 0.75) x 0.75, three times from 0.
  EXPECT_FLOAT_EQ(craft->velocity.x, 0.28125f + 0.2109375f + 0.158203125f);
  EXPECT_EQ(craft->angle, 0.0f) << "already on the stick's heading";
  EXPECT_EQ(SoundCalls(), EventCalls({4})) << "once per deflection, not per frame";
  ASSERT_EQ(Count(GetEntityLists().shards), 3u);
  for (Entity* e = GetEntityLists().shards.head; e != nullptr; e = e->next) {
    auto* shard = static_cast<Shard*>(e);
    // Measured from the low edge of a one-radian fan around pi, the direction opposite heading 0,
    // so a valid spread runs from 0 up to 1.
    const float spread = shard->angle - (3.1415927f - 0.5f);
    EXPECT_GE(spread, 0.0f) << "behind the craft, centred on its back";
    EXPECT_LT(spread, 1.0f);
    EXPECT_FLOAT_EQ(shard->velocity.x, std::cos(shard->angle)) << "unit speed, no craft velocity";
    EXPECT_FLOAT_EQ(shard->velocity.y, std::sin(shard->angle));
    EXPECT_EQ(shard->colour.r, 1.0f);
    EXPECT_EQ(shard->colour.g, shard->baseGreen);
    EXPECT_EQ(shard->colour.b, 0.0f);
    EXPECT_EQ(shard->life, TestTuning().shards.life);
  }
  SetLeftStick(0.0f, 0.0f);
  // The log was not cleared, so the expected list holds the start event followed by one stop
  // event.
  craft->Update();
  EXPECT_EQ(SoundCalls(), EventCalls({4, 3}));
}

TEST_F(CraftTest, TheHeadingTurnsTheShortWayAndGrowsPastPi) {
  const CraftTuning& t = TestTuning().craft;
  // The plain difference from 3 to -3 is -6; adding a full turn gives 0.2831853, the shorter way
  // round.
  EXPECT_NEAR(WrappedHeadingError(-3.0f, 3.0f, t.turnsPerRadian, t.radiansPerTurn), 0.2831853,
              1e-6);
  craft->angle = 3.0f;
  SetLeftStick(0.75f * std::cos(-3.0f), 0.75f * std::sin(-3.0f));
  craft->Update();
  EXPECT_NEAR(craft->angle, 3.0f + 0.25f * 0.2831853f, 1e-3f);
  // Each frame closes a quarter of what is left, so after five in all the error is about 0.067 and
  // the angle about 3.216. It is not wrapped back to the negative side.
  for (int frame = 0; frame < 4; ++frame) {
    craft->Update();
  }
  EXPECT_GT(craft->angle, 3.1415927f);
  EXPECT_LT(craft->angle, 3.2832f);
}

// A bearing whose float atan2 lies one step off the double one rounded to f32; the stick
// values are whole pad steps, so the processed vector is known exactly.
TEST_F(CraftTest, TheHeadingAndTheAimTakeAtan2InDoublePrecision) {
  const float x = 12000.0f / 32768.0f;
  const float y = 11226.0f / 32768.0f;
  Point2 stick;
  // The expected bearing goes through the same dead zone as the game's sticks, otherwise the exact
  // comparisons would use a different vector.
  ApplyStickDeadZone(&stick, x, y);
  const float bearing =
      static_cast<float>(std::atan2(static_cast<double>(stick.y), static_cast<double>(stick.x)));
  // If both precisions gave the same float here, the checks below would pass whichever one the
  // craft used.
  ASSERT_NE(std::atan2(stick.y, stick.x), bearing) << "the bearing tells the two paths apart";
  SetLeftStick(x, y);
  SetRightStick(x, y);
  craft->Update();
  ASSERT_EQ(Count(GetEntityLists().shots), 1u);
  EXPECT_EQ(GetEntityLists().shots.head->angle, bearing) << "the aim";
  const CraftTuning& t = TestTuning().craft;
  // The turn stays in double until the angle is stored, so the expected value is also rounded only
  // once.
  const double error = WrappedHeadingError(bearing, 0.0f, t.turnsPerRadian, t.radiansPerTurn);
  EXPECT_EQ(craft->angle, static_cast<float>(error * t.turnRate)) << "the heading, turned from 0";
}

TEST_F(CraftTest, ABombNeedsStockAndAFrameWithNoBombInputBetween) {
  auto* enemy = Add(new TestEntity("A", FlagEnemy));
  // With the fixture's scale a raw 128 reads as 1.0, a full press.
  Pad().leftTrigger = 128;
  craft->Update();
  EXPECT_EQ(SoundCalls(), EventCalls({9}));
  EXPECT_EQ(craft->bombs, Craft::kStartBombs - 1);
  EXPECT_EQ(craft->bombLatch, 1);
  EXPECT_EQ(BombFlash, 1);
  EXPECT_NE(enemy->flags & FlagDead, 0u);
  EXPECT_EQ(craft->flags & FlagDead, 0u);
  EXPECT_EQ(Count(GetEntityLists().shards), 45u + 5 * 15) << "the enemy's debris, five bursts";

  craft->Update();
  EXPECT_EQ(craft->bombs, Craft::kStartBombs - 1) << "held: no second bomb";
  Pad().leftTrigger = 64;  // 0.5 is not above the press threshold
  // A reading too low to count as a press clears the latch, so the next full press can bomb again.
  craft->Update();
  EXPECT_EQ(craft->bombLatch, 0);
  Pad().leftTrigger = 128;
  craft->Update();
  EXPECT_EQ(craft->bombs, Craft::kStartBombs - 2);

  craft->bombs = 0;
  Pad().leftTrigger = 0;
  // This idle frame clears the latch first, leaving the empty stock as the only reason for the
  // next press to do nothing.
  craft->Update();
  Pad().leftTrigger = 128;
  SoundCalls().clear();
  craft->Update();
  EXPECT_EQ(craft->bombLatch, 0) << "no stock: nothing at all";
  EXPECT_TRUE(SoundCalls().empty());
}

TEST_F(CraftTest, EitherBombInputOfTheSchemeBombs) {
  struct Case {
    uint32_t scheme;
    uint8_t rightTrigger;
    uint16_t buttons;
    bool bombs;
  };
  // Schemes 2 and 6 differ only in bit 4, the bomb pair: the right trigger bombs in the first, the
  // right shoulder in the second.
  for (const Case& c :
       {Case{2, 128, 0, true}, Case{6, 128, 0, false}, Case{6, 0, kXInputRightShoulder, true}}) {
    GetControlSettings(0)->schemeBits = c.scheme;
    Pad() = {};
    Pad().rightTrigger = c.rightTrigger;
    Pad().buttons = c.buttons;
    // Stock and latch are restored for each case, or an earlier press would hold back the next.
    craft->bombs = 1;
    craft->bombLatch = 0;
    craft->Update();
    EXPECT_EQ(craft->bombs, c.bombs ? 0 : 1) << "scheme " << c.scheme;
  }
}

TEST_F(CraftTest, WithNoPlayingControllerEveryInputIsIdle) {
  // The indices lie just outside either end of the valid range. Both sticks and the trigger are
  // deflected far enough to act, so only friction changing 2.0 to 1.5 shows they were ignored.
  for (int32_t index : {-1, kControllerCount}) {
    GetGameFlowState().playingController = index;
    SetLeftStick(0.75f, 0.0f);
    SetRightStick(0.75f, 0.0f);
    Pad().leftTrigger = 128;
    craft->velocity = {2.0f, 0.0f};
    craft->Update();
    EXPECT_FLOAT_EQ(craft->velocity.x, 1.5f) << index;
    EXPECT_EQ(craft->bombs, Craft::kStartBombs) << index;
    EXPECT_EQ(Count(GetEntityLists().shots), 0u) << index;
    EXPECT_EQ(Count(GetEntityLists().shards), 0u) << index;
  }
}

TEST_F(CraftTest, AWallSoundsOnFirstContactAndAgainOnlyAfterFourFramesWithout) {
  struct Case {
    int gap;
    size_t bumps;
  };
  // A contact sets the side's counter to 4 and each Update takes one off. After three frames 1 is
  // left and the second hit is silent; after four it is 0 and sounds.
  for (const Case& c : {Case{3, 1}, Case{4, 2}}) {
    craft->wallBumpDebounce = {};
    SoundCalls().clear();
    for (int frame = 0; frame <= c.gap; ++frame) {
      craft->Update();
      if (frame == 0 || frame == c.gap) {
        craft->OnWallHit(SideHighY);
      }
    }
    EXPECT_EQ(SoundCalls().size(), c.bumps) << "gap " << c.gap;
  }
  SoundCalls().clear();
  // The two sides hit use slots 0 and 3. Slot 3 is still counting, so only slot 0 causes the
  // sound, yet both are set back to 4.
  craft->wallBumpDebounce = {0, 0, 0, 2};
  craft->OnWallHit(SideLowX | SideHighY);
  EXPECT_EQ(SoundCalls(), EventCalls({15})) << "each side has its own debounce";
  EXPECT_EQ(craft->wallBumpDebounce, (std::array<int32_t, 4>{4, 0, 0, 4}));
}

}  // namespace
}  // namespace starvane::testing
