// The world step on recording stand-ins: the order of its calls, what pausing leaves out,
// score and achievement bookkeeping, respawn, the attract mode and the sound variables.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <fmt/format.h>

#include <algorithm>
#include <thread>

#include "game/core/camera.h"
#include "game/core/control_settings.h"
#include "game/core/game_flow.h"
#include "game/core/random.h"
#include "game/core/world_step.h"
#include "game/second_mode/game_world.h"
#include "tests/game_core/core_fixture.h"

namespace starvane {
namespace {

using testing::Calls;
using testing::ClearCalls;
using testing::CoreTest;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsSupersetOf;
using testing::TestShip;

// The sound variables of every frame, for effects and music volume 1.
const std::vector<std::string> kSoundVariables = {
    "SetPrimaryCueParam(1,0)",    "SetSecondaryCueParam(10,0)", "SetPrimaryCueParam(8,1)",
    "SetSecondaryCueParam(11,1)", "SetPrimaryCueParam(9,1)",
};

// Gives each test the same tunings, no ship and a camera at its default point. The ship is cleared
// on both sides because it is a static that other tests in the program share.
class WorldStepTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    SetWorldTuning({.attractSpreadX = 100.0f,
                    .attractSpreadY = 50.0f,
                    .attractBurstSpeed = 7.0f,
                    .respawnDelay = 0.5f});
    SetAchievementTuning({.noFireTime = 1000.0f});
    SetCameraTuning({.followScale = 0.5f, .rate = 0.5f, .returnLow = 0.0f, .returnHigh = 1.0f});
    // A draw d becomes d / 32768, and in the signed form that times 2 minus 1. A draw of 41 gives
    // about -0.9975, which the attract mode tests rely on.
    SetRandomTuning({.unitScale = 1.0f / 32768.0f, .signedRange = 2.0f});
    TestShip().reset();
    GetCameraPoint() = CameraPoint{};
  }
  void TearDown() override {
    TestShip().reset();
    CoreTest::TearDown();
  }
  void Play() {
    GetGameFlowState().gameState = GameState::Playing;
    GetGameFlowState().playingController = 0;
  }
};

TEST_F(WorldStepTest, StepsRunInOrderAndPauseKeepsOnlyTheSoundVariables) {
  Play();
  // The spawn director runs only while there is a live ship, so the full list of calls needs one.
  TestShip() = PlayerShip{};
  UpdateGame();
  std::vector<std::string> expected = {
      "UpdateSpawnDirector",   "PurgeDeadObjects",
      "TickPlayers",           "TickOthers",
      "CollideProjectiles",    "CollidePickupsWithPlayers",
      "UpdateSoundOwnerSlots", "UpdateGameWorld",
      "GetGridStartEvent",     "UpdateParticles",
      "UpdateFloatingTexts",
  };
  expected.insert(expected.end(), kSoundVariables.begin(), kSoundVariables.end());
  EXPECT_THAT(Calls(), ElementsAreArray(expected));

  ClearCalls();
  TestShip().reset();
  UpdateGame();
  EXPECT_EQ(Calls().front(), "PurgeDeadObjects") << "no live ship: no spawn director";

  ClearCalls();
  GetGameFlowState().gameState = GameState::Paused;
  // A running timer is set so that a countdown during the pause would show. ElementsAre allows no
  // extra calls, so any world step that still ran would fail the check too; the first two
  // variables change from 0 to 1.
  GetGameFlowState().respawnTimer = 1.0f;
  UpdateGame();
  EXPECT_THAT(Calls(), ElementsAre("SetPrimaryCueParam(1,1)", "SetSecondaryCueParam(10,1)",
                                   "SetPrimaryCueParam(8,1)", "SetSecondaryCueParam(11,1)",
                                   "SetPrimaryCueParam(9,1)"));
  EXPECT_EQ(GetGameFlowState().respawnTimer, 1.0f) << "nothing counts down while paused";
}

TEST_F(WorldStepTest, ScoresAndAchievementsFollowTheShip) {
  Play();
  GameFlowState& flow = GetGameFlowState();
  // Higher than the ship's 150000, so the first step must leave the best score alone.
  flow.bestScoreA = 200000;
  TestShip() = PlayerShip{.position = {},
                          .progress = {.score = 150000, .lives = 2, .bombs = 4, .hasFired = true}};
  UpdateGame();
  EXPECT_EQ(flow.score, 150000);
  EXPECT_EQ(flow.lives, 2);
  EXPECT_EQ(flow.bombs, 4);
  EXPECT_EQ(flow.bestScoreA, 200000);
  // Two bits, 0x100 and 0x10, are earned in the same step.
  EXPECT_EQ(flow.achievementBits, 0x110u);
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "PlayPrimaryCue(35)"), 1)
      << "one cue for the step, not one per bit";

  ClearCalls();
  // 260000 passes the best score of 200000 and adds bit 0x20: 0x110 becomes 0x130.
  TestShip()->progress.score = 260000;
  TestShip()->progress.lostLife = true;
  UpdateGame();
  EXPECT_EQ(flow.achievementBits, 0x130u) << "earned bits stay after a lost life";
  EXPECT_EQ(flow.bestScoreA, 260000);
  ClearCalls();
  // Nothing has changed since the last step, so no bit is new and the cue must stay silent.
  UpdateGame();
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "PlayPrimaryCue(35)"), 0);

  // From here score, lives and bombs come from the Hud globals, although the test ship still
  // exists. A score of -5 beats a best of -10; widened without its sign it would read 4294967291.
  flow.gameMode = 1;
  HudScore = -5;
  HudLives = 1;
  HudBombs = 0;
  flow.bestScoreB = -10;
  UpdateGame();
  EXPECT_EQ(flow.score, -5) << "the second mode's score, sign-extended";
  EXPECT_EQ(flow.lives, 1);
  EXPECT_EQ(flow.bestScoreB, -5);
  EXPECT_EQ(flow.achievementBits, 0x130u);
  // These globals outlive the test, so they go back to zero for the next one. HudBombs is zero
  // already.
  HudScore = 0;
  HudLives = 0;
}

TEST_F(WorldStepTest, ShipRespawnsWhenTheDelayRunsOut) {
  RequestStartGame(0, 0);
  // The start request is carried out by the frame, which also sets the timer to respawnDelay.
  Frame();
  GameFlowState& flow = GetGameFlowState();
  EXPECT_EQ(flow.respawnTimer, 0.5f);
  ClearCalls();
  int steps = 0;
  // Ends at the first logged spawn; the limit of 100 keeps a broken timer from hanging the test.
  // The timer goes 0.5, 0.25, 0, hence two steps.
  while (std::find(Calls().begin(), Calls().end(), "SpawnPlayerShip(0,0)") == Calls().end() &&
         steps < 100) {
    UpdateGame();
    ++steps;
  }
  EXPECT_EQ(steps, 2) << "0.5 at 0.25 a frame";
  auto respawn = std::find(Calls().begin(), Calls().end(), "PlayPrimaryCue(3)");
  ASSERT_NE(respawn, Calls().end());
  // The cue must come directly before the ship, with no other call between them.
  EXPECT_EQ(*(respawn + 1), "SpawnPlayerShip(0,0)");
}

TEST_F(WorldStepTest, CameraHoldsForAFirstModeRespawnAndFollowsALiveShip) {
  Play();
  // Starts away from the origin, so a camera that drifted back to 0 without a ship would be
  // noticed.
  GetCameraPoint() = CameraPoint{8.0f, 8.0f};
  UpdateGame();
  EXPECT_EQ(GetCameraPoint().x, 8.0f);
  TestShip() = PlayerShip{.position = {40.0f, 0.0f}, .progress = {}};
  UpdateGame();
  EXPECT_EQ(GetCameraPoint().x, 14.0f);  // (40 x 0.5 - 8) x 0.5 + 8
}

TEST_F(WorldStepTest, AttractModeRunsOutOfAGameOnceTheTitleScreenHasEnded) {
  GameFlowState& flow = GetGameFlowState();
  UpdateGame();
  EXPECT_EQ(flow.attractCounter, 0u) << "attractOff is set at start-up";

  flow.attractOff = 0;
  // Collects only the attract mode's calls over three steps, since each step also logs the
  // ordinary world calls.
  std::vector<std::string> attract;
  std::thread([&] {  // a fresh generator: its first draws are 41 and 18467
    for (int i = 0; i < 3; ++i) {
      ClearCalls();
      UpdateGame();
      for (const std::string& call : Calls()) {
        if (call.starts_with("Spawn") || call.starts_with("Random") || call.starts_with("Find")) {
          attract.push_back(call);
        }
      }
    }
  })
      .join();
  // The y coordinate takes the first draw and x the second, giving about -49.87 and 12.71.
  // Swapping the draws in the step would change both numbers.
  float y = (41.0f / 16384.0f - 1.0f) * 50.0f;
  float x = (18467.0f / 16384.0f - 1.0f) * 100.0f;
  EXPECT_THAT(
      attract,
      ElementsAre(fmt::format("SpawnBackgroundAttractor({},{})", x, y), "RandomParticleColour",
                  "FindSpawnPoint(0)", "SpawnParticleBurst(5,6 v0,0 n10 s7 c0.25,0.5,1)",
                  "FindSpawnPoint(0)", "SpawnParticleBurst(5,6 v0,0 n10 s7 c0.25,0.5,1)"));
  EXPECT_EQ(flow.attractCounter, 3u);
  // The counter wraps at 300: 299 plus one step is 0.
  flow.attractCounter = 299;
  UpdateGame();
  EXPECT_EQ(flow.attractCounter, 0u);
}

TEST_F(WorldStepTest, AnAttractorThatCannotBeMadeTakesNoRandomDraws) {
  GameFlowState& flow = GetGameFlowState();
  flow.attractOff = 0;
  testing::RefuseAttractor() = true;
  float firstDrawAfter = 0.0f;
  std::thread([&] {  // a fresh generator: its first draw is 41
    ClearCalls();
    UpdateGame();
    // With a unit scale of 1/32768 this returns the raw draw. Had the refused attractor used two
    // draws for its place, the result would be the third number, not 41.
    firstDrawAfter = RandomFloat(32768.0f);
  })
      .join();
  // The flag is a static shared by later tests, so it is put back before the checks.
  testing::RefuseAttractor() = false;
  EXPECT_THAT(Calls(), ::testing::Contains("SpawnBackgroundAttractor(refused)"));
  EXPECT_EQ(firstDrawAfter, 41.0f) << "the attractor's place was drawn without an attractor";
  // A refusal does not hold the counter back.
  EXPECT_EQ(flow.attractCounter, 1u);
}

TEST_F(WorldStepTest, VolumesComeFromThePlayingOrClaimedControllersSettings) {
  GetControlSettings(0)->effectsVolume = 0.5f;
  GetControlSettings(0)->musicVolume = 0.25f;
  GetControlSettings(3)->effectsVolume = 0.75f;
  // As a profile may have stored them: the variables take them within 0..1.
  GetControlSettings(2)->effectsVolume = 1.5f;
  GetControlSettings(2)->musicVolume = -0.25f;
  // Volumes are limited to 0..1 and then squared: 0.5 gives 0.25, 0.75 gives 0.5625, and -0.25
  // gives 0 where squaring alone would give 0.0625. The front end uses the claimed controller and
  // a paused game the playing one. Out-of-range controllers take the nearest slot: -1 reads
  // controller 0, and 9 reads controller 3.
  struct Case {
    GameState state;
    int32_t claimed;
    int32_t playing;
    std::vector<std::string> variables;
  } cases[] = {
      {GameState::FrontEnd,
       -1,
       3,
       {"SetPrimaryCueParam(8,0.25)", "SetSecondaryCueParam(11,0.25)",
        "SetPrimaryCueParam(9,0.0625)"}},
      {GameState::FrontEnd,
       9,
       0,
       {"SetPrimaryCueParam(8,0.5625)", "SetSecondaryCueParam(11,0.5625)",
        "SetPrimaryCueParam(9,1)"}},
      {GameState::Paused,
       0,
       3,
       {"SetPrimaryCueParam(8,0.5625)", "SetSecondaryCueParam(11,0.5625)",
        "SetPrimaryCueParam(9,1)"}},
      {GameState::FrontEnd,
       2,
       0,
       {"SetPrimaryCueParam(8,1)", "SetSecondaryCueParam(11,1)", "SetPrimaryCueParam(9,0)"}},
  };
  for (const Case& c : cases) {
    GameFlowState& flow = GetGameFlowState();
    flow.gameState = c.state;
    flow.claimedController = c.claimed;
    flow.playingController = c.playing;
    ClearCalls();
    UpdateGame();
    // A superset check, because the step logs other calls around these three variables.
    EXPECT_THAT(Calls(), IsSupersetOf(c.variables)) << c.claimed << " " << c.playing;
  }
}

}  // namespace
}  // namespace starvane
