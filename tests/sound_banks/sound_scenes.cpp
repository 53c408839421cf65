/*
 * Drives the game's sound interface through two fixed scenes, one call per video frame. Neither
 * function keeps a counter: the frame number alone selects what happens, so a caller has to count
 * up from 0 without gaps or one-off cues are lost. Frame 0 plays the two startup cues in both
 * scenes, and the busy scene also sets the music there. The busy scene then refreshes its
 * continuous state, the count, the parameters and the owner slots, before it plays any event of
 * that frame.
 */
#include "tests/sound_banks/sound_scenes.h"

#include <algorithm>

#include "game/objects/hopper_count.h"
#include "sound/engine/sound_system.h"

namespace starvane::sound::test {
namespace {

// Game sound ids.
constexpr int32_t kTitleConfirm = 0;
constexpr int32_t kEnemyKilled = 2;
constexpr int32_t kFireWeapon0 = 5;
constexpr int32_t kFireWeapon2 = 7;
constexpr int32_t kBomb = 8;
constexpr int32_t kJitterSeekerSpawn = 13;
constexpr int32_t kAttractorHurt = 18;
constexpr int32_t kAttractorKilled = 19;
constexpr int32_t kMenuMove = 25;
constexpr int32_t kMenuBack = 26;
constexpr int32_t kMenuSelect = 27;
constexpr int32_t kWeaponUpgrade = 28;
constexpr int32_t kExtraLife = 30;
constexpr int32_t kMultiplierStep = 31;
constexpr int32_t kShotWallBurst = 34;
constexpr int32_t kPrimaryStartup = 37;
constexpr int32_t kSecondaryStartup = 62;
// This and the next value are parameter indices for SetPrimaryCueParam, not cue ids, so they may
// repeat numbers used above.
constexpr int32_t kThrust = 0;
constexpr int32_t kPaused = 1;

// Four spawn kinds in turn, from jitter_seeker_spawn on.
constexpr int32_t kSpawnKinds = 4;

}  // namespace

void FrontEndFrame(uint32_t frame) {
  if (frame == 0) {
    PlayPrimaryCue(kPrimaryStartup);
    PlaySecondaryCue(kSecondaryStartup);
  }
  switch (frame) {
    case 10:
      PlayPrimaryCue(kTitleConfirm);
      break;
    case 120:
    case 160:
    case 200:
      PlayPrimaryCue(kMenuMove);
      break;
    case 260:
    case 420:
      PlayPrimaryCue(kMenuSelect);
      break;
    case 340:
      PlayPrimaryCue(kMenuBack);
      break;
    default:
      break;
  }
}

void BusySceneFrame(uint32_t frame) {
  if (frame == 0) {
    PlayPrimaryCue(kPrimaryStartup);
    PlaySecondaryCue(kSecondaryStartup);
    SetGameMusic(1);
  }
  // A global of the game, written on every frame: 0 for the first sixty frames, then 8.
  HopperCount = frame < 60 ? 0 : 8;
  // Rises evenly over sixty frames: frame 30 gives 0.5, and from frame 60 on it stays at 1.0.
  SetPrimaryCueParam(kThrust, std::min(1.0f, static_cast<float>(frame) / 60.0f));
  constexpr int32_t kOwnerValues[] = {12, 10, 8, 6, 12};
  // Keys start at 1, so the table is read at key - 1.
  for (OwnerKey key = 1; key <= 5; ++key) {
    ClaimSoundOwnerSlot(key, kOwnerValues[key - 1]);
  }
  UpdateSoundOwnerSlots();
  // The return comes after the continuous state, so parameters and owner slots are still refreshed
  // during the pause.
  if (frame >= kBusyScenePauseFrame) {
    SetPrimaryCueParam(kPaused, 1.0f);  // a paused game plays no events
    return;
  }
  if (frame % 4 == 0) {
    PlayPrimaryCue(frame < 200 ? kFireWeapon0 : kFireWeapon2);
  }
  if (frame % 6 == 0) {
    PlayPrimaryCue(kEnemyKilled);
  }
  if (frame % 9 == 3) {
    PlayPrimaryCue(kShotWallBurst);
  }
  if (frame % 20 == 10) {
    // Frames 10, 30, 50 and 70 give ids 13 to 16. At frame 90 the division gives 4, and the
    // remainder brings it back to 13.
    PlayPrimaryCue(kJitterSeekerSpawn + static_cast<int32_t>(frame / 20) % kSpawnKinds);
  }
  if (frame % 45 == 0) {
    PlayPrimaryCue(kMultiplierStep);
  }
  if (frame > 120 && frame % 13 == 5) {
    PlayPrimaryCue(kAttractorHurt);
  }
  switch (frame) {
    case 200:
      PlayPrimaryCue(kWeaponUpgrade);
      break;
    case 240:
      PlayPrimaryCue(kBomb);
      break;
    case 300:
      PlayPrimaryCue(kAttractorKilled);
      break;
    case 330:
      PlayPrimaryCue(kExtraLife);
      break;
    default:
      break;
  }
}

}  // namespace starvane::sound::test
