// The world step's camera and the achievement bits of the first-mode ship.
#include <gtest/gtest.h>

#include "game/core/achievements.h"
#include "game/core/camera.h"
#include "game/core/frame_step.h"
#include "game/core/game_flow_state.h"

namespace starvane {
namespace {

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCameraTuning({.followScale = 0.5f, .rate = 0.25f, .returnLow = 0.0f, .returnHigh = 1.0f});
    flow_.gameState = GameState::Playing;
    flow_.gameMode = 0;
    SetFrameStep(0.25f);
    Point2 origin{0.0f, 0.0f};
    UpdateCamera(&origin);  // following a ship restarts the return timer
    GetCameraPoint() = CameraPoint{};
  }
  GameFlowState& flow_ = GetGameFlowState();
};

TEST_F(CameraTest, FollowsTheShipInAGame) {
  Point2 ship{80.0f, -40.0f};
  UpdateCamera(&ship);
  EXPECT_EQ(GetCameraPoint().x, 10.0f);  // (80 x 0.5 - 0) x 0.25
  EXPECT_EQ(GetCameraPoint().y, -5.0f);
  UpdateCamera(&ship);
  EXPECT_EQ(GetCameraPoint().x, 17.5f);
  flow_.gameState = GameState::Paused;
  UpdateCamera(&ship);
  EXPECT_EQ(GetCameraPoint().x, 23.125f) << "paused games follow too";
}

TEST_F(CameraTest, HoldsWhileTheFirstModeShipIsGoneAndGlidesHomeOtherwise) {
  GetCameraPoint() = CameraPoint{64.0f, -32.0f};
  UpdateCamera(nullptr);
  EXPECT_EQ(GetCameraPoint().x, 64.0f) << "first mode, ship waiting to respawn";

  flow_.gameMode = 1;  // a second-mode game glides home even with no ship
  struct Step {
    float x;  // after the step; the return factor is the timer, up to 1 from 1 on
  } steps[] = {
      {64.0f - 64.0f * 0.25f * 0.25f},  // timer 0.25
      {60.0f - 60.0f * 0.5f * 0.25f},   // timer 0.5
      {52.5f - 52.5f * 0.75f * 0.25f},  // timer 0.75
  };
  for (const Step& step : steps) {
    UpdateCamera(nullptr);
    EXPECT_EQ(GetCameraPoint().x, step.x);
  }
  flow_.gameState = GameState::FrontEnd;
  float x = GetCameraPoint().x;
  Point2 ship{500.0f, 500.0f};
  UpdateCamera(&ship);  // timer 1.0: out of a game the ship is not followed
  EXPECT_EQ(GetCameraPoint().x, x - x * 1.0f * 0.25f);
  x = GetCameraPoint().x;
  UpdateCamera(nullptr);  // timer 1.25: clamped to the upper end
  EXPECT_EQ(GetCameraPoint().x, x - x * 1.0f * 0.25f);
}

TEST(Achievements, BitsOfTheShip) {
  SetAchievementTuning({.noFireTime = 30.0f});
  // A ship that has fired and lost a life, so only the bits under test can show.
  ShipProgress base{.hasFired = true, .lostLife = true};
  struct Case {
    ShipProgress ship;
    uint32_t bits;
  } cases[] = {
      {base, 0},
      {{.score = 100000, .hasFired = true, .lostLife = false}, 0},  // exactly 100000: nothing
      {{.score = 100001, .hasFired = true, .lostLife = false}, 0x10 | 0x100},
      {{.score = 100001, .hasFired = true, .lostLife = true}, 0x10},
      {{.score = 250001, .hasFired = true, .lostLife = true}, 0x10 | 0x20},
      {{.score = 1000001, .hasFired = true, .lostLife = false}, 0xF0 | 0xF00},
      {{.multiplier = 10, .hasFired = true, .lostLife = true}, 0x1},
      {{.multiplier = 9, .hasFired = true, .lostLife = true}, 0},
      {{.lives = 9, .bombs = 8, .hasFired = true, .lostLife = true}, 0x2},
      {{.bombs = 9, .hasFired = true, .lostLife = true}, 0x4},
      {{.survivalTime = 30.0f}, 0x8},
      {{.survivalTime = 29.5f}, 0},
      {{.hasFired = true, .survivalTime = 100.0f}, 0},
      {{.lostLife = true, .survivalTime = 100.0f}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AchievementBitsOf(c.ship), c.bits)
        << "score " << c.ship.score << " multiplier " << c.ship.multiplier << " lives "
        << c.ship.lives << " bombs " << c.ship.bombs << " survival " << c.ship.survivalTime;
  }
}

}  // namespace
}  // namespace starvane
