/*
 * Advances the world by one step per UpdateGame call, working on the shared GameFlowState. Objects
 * move first, then the camera, scores and respawn read the result, and only then is the grid
 * worker woken, since it walks the same objects. StartGameA merely resets the state and starts the
 * respawn timer; a later UpdateGame brings the ship. SetWorldTuning has to come before both.
 */
#include "game/core/world_step.h"
#include "game/core/frame_step.h"

#include <algorithm>

#include "console/kernel/events.h"
#include "game/core/achievements.h"
#include "game/core/camera.h"
#include "game/core/control_settings.h"
#include "game/core/game_flow_state.h"
#include "game/core/grid_step_guard.h"
#include "game/core/random.h"
#include "game/core/system_services.h"
#include "game/display/display.h"
#include "game/effects/effects.h"
#include "game/objects/object_world.h"
#include "game/second_mode/game_world.h"
#include "sound/engine/sound_system.h"

namespace starvane {
namespace {

constexpr int32_t kNewAchievementCue = 35;
constexpr int32_t kRespawnCue = 3;
// Counted in world steps. The cycle is even, so bursts stay on every second step across the wrap:
// step 299 has none and step 0 has one.
constexpr uint32_t kAttractCycle = 300;
constexpr uint32_t kAttractColourEvery = 150;
constexpr int32_t kAttractBurstCount = 10;
// Sound variables: pause, effects and music volume.
constexpr int32_t kPrimaryPaused = 1;
constexpr int32_t kPrimaryEffectsVolume = 8;
constexpr int32_t kPrimaryMusicVolume = 9;
constexpr int32_t kSecondaryPaused = 10;
constexpr int32_t kSecondaryEffectsVolume = 11;

WorldTuning tuning;

// Kept between steps, because a new colour is picked only at steps 0 and 150 while the bursts in
// between go on using the last one.
struct AttractColour {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
} attractColour;

void UpdateCameraFromShip() {
  const PlayerShip* ship = FirstLivePlayer();
  if (ship == nullptr) {
    UpdateCamera(nullptr);
    return;
  }
  Point2 position = ShipPosition(*ship);
  UpdateCamera(&position);
}

// One world step of the attract mode: a background attractor at the start of each cycle,
// a new colour twice a cycle, a burst of particles every second step.
void UpdateAttractMode(GameFlowState& flow) {
  uint32_t n = flow.attractCounter;
  if (n == 0) {
    // y is drawn before x; swapping the two lines would give each axis the other's random number.
    SpawnBackgroundAttractor([] {
      Point2 position;
      position.y = RandomSigned(tuning.attractSpreadY);
      position.x = RandomSigned(tuning.attractSpreadX);
      return position;
    });
  }
  if (n % kAttractColourEvery == 0) {
    RandomParticleColour(&attractColour.r, &attractColour.g, &attractColour.b);
  }
  if (n % 2 == 0) {
    Point2 at = FindSpawnPoint(0.0f);
    Point2 still{0.0f, 0.0f};
    SpawnParticleBurst(&at, &still, kAttractBurstCount, tuning.attractBurstSpeed, attractColour.r,
                       attractColour.g, attractColour.b);
  }
  flow.attractCounter = (n + 1) % kAttractCycle;
}

void UpdateScores(GameFlowState& flow) {
  // The second mode keeps its own counters and best score, and returns before the achievement
  // bits, which come only from a ship's progress in the first mode.
  if (flow.gameMode != 0) {
    flow.score = HudScore;
    flow.lives = HudLives;
    flow.bombs = HudBombs;
    if (flow.score >= flow.bestScoreB) {
      flow.bestScoreB = flow.score;
    }
    return;
  }
  const PlayerShip* ship = FirstLivePlayer();
  // With no live ship the last score, lives and bombs stay in the flow, so they survive the gap
  // until the respawn.
  if (ship == nullptr) {
    return;
  }
  ShipProgress progress = ShipProgressOf(*ship);
  flow.score = progress.score;
  flow.lives = progress.lives;
  flow.bombs = progress.bombs;
  if (flow.score >= flow.bestScoreA) {
    flow.bestScoreA = flow.score;
  }
  // Bits are only ever added here. With 0101 held and 0110 earned the result is 0111, which
  // differs, so the cue plays; several new bits in one step still play it once.
  uint32_t before = flow.achievementBits;
  flow.achievementBits |= AchievementBitsOf(progress);
  if (flow.achievementBits != before) {
    PlayPrimaryCue(kNewAchievementCue);
  }
}

void UpdateRespawn(GameFlowState& flow) {
  // Zero or less means that no respawn is pending. A timer of 0.01 with a step of 1/60 drops below
  // zero and spawns the ship in that call, and the next call returns here, so one countdown gives
  // one ship. If it runs out outside a game, no ship comes.
  if (flow.respawnTimer <= 0.0f) {
    return;
  }
  flow.respawnTimer -= GetFrameStep();
  if (flow.respawnTimer <= 0.0f && flow.InGame()) {
    PlayPrimaryCue(kRespawnCue);
    SpawnPlayerShip(Point2{0.0f, 0.0f});
  }
}

void SetSoundVariables(const GameFlowState& flow) {
  float paused = flow.gameState == GameState::Paused ? 1.0f : 0.0f;
  SetPrimaryCueParam(kPrimaryPaused, paused);
  SetSecondaryCueParam(kSecondaryPaused, paused);
  const ControlSettings* settings =
      GetControlSettings(flow.InGame() ? flow.playingController : flow.claimedController);
  // A profile may hold any finite volume; the sound variables take it within 0..1.
  const float effectsVolume = std::clamp(settings->effectsVolume, 0.0f, 1.0f);
  const float musicVolume = std::clamp(settings->musicVolume, 0.0f, 1.0f);
  // Squaring makes the lower half of the range quieter: a setting of 0.5 gives 0.25. The clamp has
  // to come first, or -0.5 would also give 0.25.
  float effects = effectsVolume * effectsVolume;
  SetPrimaryCueParam(kPrimaryEffectsVolume, effects);
  SetSecondaryCueParam(kSecondaryEffectsVolume, effects);
  float music = musicVolume * musicVolume;
  SetPrimaryCueParam(kPrimaryMusicVolume, GetMusicControlFlag() != 0 ? music : 0.0f);
}

}  // namespace

WorldTuning BindWorldTuning(const TitleData& data) {
  return WorldTuning{
      .attractSpreadX = data.GetFloat("world.attract_spread_x"),
      .attractSpreadY = data.GetFloat("world.attract_spread_y"),
      .attractBurstSpeed = data.GetFloat("world.attract_burst_speed"),
      .respawnDelay = data.GetFloat("world.respawn_delay"),
  };
}

// Without this the respawn delay stays 0, which UpdateRespawn takes as nothing pending, so a new
// game would get no ship from it.
void SetWorldTuning(const WorldTuning& value) {
  tuning = value;
}

void UpdateGame() {
  GameFlowState& flow = GetGameFlowState();
  if (flow.gameState != GameState::Paused) {
    // New spawns wait while there is no live ship, but the objects already present keep moving.
    if (FirstLivePlayer() != nullptr) {
      UpdateSpawnDirector();
    }
    StepObjects();
    UpdateSoundOwnerSlots();
    UpdateGameWorld();
    // Runs after StepObjects so that the camera follows the ship's position of this step, not the
    // previous one.
    UpdateCameraFromShip();
    if (!flow.InGame() && flow.attractOff == 0) {
      UpdateAttractMode(flow);
    }
    UpdateScores(flow);
    UpdateRespawn(flow);
    // The grid worker steps over this frame's objects while the main thread goes on;
    // nothing below changes the object lists.
    SetGridStepInFlight(true);
    // The flag goes up before the event; the other way round, the worker could already be running
    // while the flag still said it was not.
    console::kernel::SetEvent(GetGridStartEvent());
    UpdateParticles();
    UpdateFloatingTexts();
  }
  // Outside the pause check, or the paused variables would never be set to 1.
  SetSoundVariables(flow);
}

void StartGameA() {
  GameFlowState& flow = GetGameFlowState();
  GetObjectWorld().DeleteAllObjects();
  flow.respawnTimer = tuning.respawnDelay;
  flow.deathPauseState = 0;
  AddArenaBorder();
  ResetSpawnDirector();
}

}  // namespace starvane
