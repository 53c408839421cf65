/*
 * Turns deaths into score and effects. AwardKill traces the killer to a ship, counts the kill,
 * steps the multiplier, then adds the points and pays out crossed score thresholds. KillEnemy
 * wraps that reward with the explosion, the shatter effect and the dead flag. The functions for a
 * lost life work over the world's lists instead: KillAllActors goes through each actor's own Kill,
 * while MarkShipKiller and ExplodeAllHostiles set the dead flag directly and so bypass the
 * rewards.
 */
#include "game/objects/kills.h"

#include <algorithm>

#include <fmt/format.h>

#include "console/crt/rand.h"
#include "game/core/strings.h"
#include "game/display/floating_texts.h"
#include "game/effects/particle_emitters.h"
#include "game/frontend/hud_flash.h"
#include "game/objects/attractor.h"
#include "game/objects/award_steps.h"
#include "game/objects/object_tuning.h"
#include "game/objects/object_world.h"
#include "game/objects/player_ship.h"
#include "game/objects/shatter.h"
#include "sound/engine/sound_system.h"

namespace starvane {
namespace {

constexpr int32_t kWeaponUpgradeCue = 28;
constexpr int32_t kExtraBombCue = 29;
constexpr int32_t kExtraLifeCue = 30;
constexpr int32_t kMultiplierCue = 31;
constexpr uint32_t kMultiplierMessage = 24;
constexpr int32_t kKillExplosion = 15;
constexpr int32_t kSmallExplosion = 5;
// Ceiling for both bombs and lives. At 9 the count stays, but the flash, the cue and the move to
// the next threshold still happen.
constexpr int32_t kRewardCap = 9;
constexpr int32_t kWeapon1Volleys = 40000;
constexpr int32_t kWeapon2Volleys = 20000;

// The ship a kill by `killer` rewards, or null.
PlayerShip* ScorerOf(GameObject* killer) {
  if (killer->typeId == kTypePlayerShip) {
    return static_cast<PlayerShip*>(killer);
  }
  // Tested before the reference is looked at, so a blast gives no reward even if its reference is
  // a ship.
  if (killer->typeId == kTypeBombBlast) {
    return nullptr;
  }
  GameObject* owner = killer->reference;
  if (owner == nullptr || owner->typeId != kTypePlayerShip) {
    return nullptr;
  }
  return static_cast<PlayerShip*>(owner);
}

// At most one step per kill; once at the table's count the multiplier stays.
bool StepMultiplier(PlayerShip& ship) {
  // With a thresholdCount of 10, a multiplier of 3 reads thresholds[3] and may step to 4. At 10 it
  // reads thresholds[9], but next is also 10, so nothing changes. A multiplier below 1 is handled
  // like 1: thresholds[1], stepping to 2.
  const ObjectTuning::Kills& t = GetObjectTuning().kills;
  int32_t m = ship.multiplier;
  int32_t n = t.thresholdCount;
  int32_t index = 1;
  int32_t next = 2;
  if (m >= 1) {
    index = std::min(m, n - 1);
    next = m <= n - 1 ? m + 1 : n;
  }
  // Keeps the array read within the table's room even when thresholdCount from the tuning is
  // larger.
  index = std::clamp(index, 0, static_cast<int32_t>(kMultiplierTableRoom) - 1);
  if (ship.killCount >= t.thresholds[index] && next != m) {
    ship.multiplier = next;
    PlayPrimaryCue(kMultiplierCue);
    return true;
  }
  return false;
}

// Each threshold pays at most once per call. If the next bomb is due at 1000 with a step of 500, a
// jump to 1600 gives one bomb and moves the mark to 1500; the second bomb waits for the next kill
// that scores.
void PassThresholds(PlayerShip& ship) {
  if (ship.nextBombScore <= ship.score) {
    if (ship.bombs < kRewardCap) {
      ++ship.bombs;
    }
    BombsFlash = 1.0f;
    ship.nextBombScore += kShipAwardSteps.bomb;
    PlayPrimaryCue(kExtraBombCue);
  }
  if (ship.nextLifeScore <= ship.score) {
    if (ship.lives < kRewardCap) {
      ++ship.lives;
    }
    LivesFlash = 1.0f;
    ship.nextLifeScore += kShipAwardSteps.life;
    PlayPrimaryCue(kExtraLifeCue);
  }
  if (ship.nextWeaponScore <= ship.score) {
    ship.nextWeaponScore += kShipAwardSteps.powerUp;
    // Picks 1 or 2 with no regard to the weapon in hand, so the same one can come up again. The
    // volleys are then set afresh, not added to what was left.
    ship.weapon = console::crt::rand() % 2 + 1;
    ship.volleysLeft = ship.weapon == 1 ? kWeapon1Volleys : kWeapon2Volleys;
    PlayPrimaryCue(kWeaponUpgradeCue);
  }
}

}  // namespace

// A count of 0 gives 150 and 11 gives 1350; from 12 on, and for a negative count, the result is
// 1500.
int32_t AttractorPoints(int32_t swallowCount) {
  static constexpr int32_t kPoints[] = {150, 200, 250, 300,  400,  500,
                                        600, 750, 900, 1050, 1200, 1350};
  if (swallowCount < 0 || swallowCount >= static_cast<int32_t>(std::size(kPoints))) {
    return 1500;
  }
  return kPoints[swallowCount];
}

// The attractor is absent because its points depend on its swallowCount. A kind that falls to 0
// earns no points or popup in AwardKill, yet its kill still counts toward the multiplier.
int32_t BasePointsOf(int32_t typeId) {
  switch (typeId) {
    case kTypeSeeker:
    case kTypeAttractorBrood:
    case kTypeDividerPiece:
      return 50;
    case kTypeShotEvader:
    case kTypeDivider:
    case kTypeNoClass18:
      return 100;
    case kTypeShotDeflector:
    case kTypeChainHead:
      return 150;
    case kTypeHopper:
    case kTypePairedDrone:
      return 10;
    case kTypeJitterSeeker:
      return 25;
    default:
      return 0;
  }
}

void AwardKill(GameObject* killer, GameObject* victim) {
  if (killer == nullptr || victim == nullptr) {
    return;
  }
  PlayerShip* ship = ScorerOf(killer);
  if (ship == nullptr) {
    return;
  }
  ++ship->killCount;
  // Stepping comes before the points are worked out, so the kill that raises the multiplier is
  // already paid at the new rate: a 10-point victim that takes it from 2 to 3 earns 30.
  bool stepped = StepMultiplier(*ship);
  int32_t base = victim->typeId == kTypeAttractor
                     ? AttractorPoints(static_cast<Attractor*>(victim)->swallowCount)
                     : BasePointsOf(victim->typeId);
  int32_t points = ship->multiplier * base;
  if (points < 1) {
    return;
  }
  const ObjectTuning::Kills& t = GetObjectTuning().kills;
  Point2 at = victim->position;
  Point2 popup = at;
  // Both texts would start at the victim's position, so the multiplier text is shifted one way in
  // y and the score popup the other.
  if (stepped) {
    AddFloatingTextVf(Point2{at.x, at.y + t.multiplierTextRise}, t.multiplierTextTime,
                      t.multiplierFormat,
                      fmt::make_format_args(GetString(kMultiplierMessage), ship->multiplier));
    popup = Point2{at.x, at.y - GetObjectTuning().ship.radius};
  }
  AddScorePopup(popup, points);
  ship->score += points;
  PassThresholds(*ship);
}

void KillEnemy(Actor& victim, GameObject* killer, float explosionSpeed, int32_t cue) {
  AwardKill(killer, &victim);
  SpawnExplosion(&victim.position, kKillExplosion, explosionSpeed);
  // Without a killer the shatter effect gets the victim's own position and zero velocity;
  // AwardKill has already returned without a reward.
  Point2 killerPosition = killer != nullptr ? killer->position : victim.position;
  Point2 killerVelocity = killer != nullptr ? killer->velocity : Point2{};
  GetObjectWorld().Make<ShatterEffect>(victim, killerPosition, killerVelocity);
  victim.SetDead();
  if (cue >= 0) {
    PlayPrimaryCue(cue);
  }
}

void MarkShipKiller(Actor* enemy) {
  if (enemy == nullptr) {
    return;
  }
  ObjectWorld& world = GetObjectWorld();
  auto mark = [&world](GameObject& object) {
    world.Make<KillerMarker>(object);
    object.SetDead();
  };
  if (enemy->typeId != kTypeChainHead && enemy->typeId != kTypeChainSegment) {
    mark(*enemy);
    return;
  }
  // A segment names its head through `reference`, so touching either the head or a segment leads
  // to the same chain.
  GameObject* head = enemy->typeId == kTypeChainHead ? enemy : enemy->reference;
  if (head == nullptr) {
    return;
  }
  mark(*head);
  world.list(ListId::kChainSegments).ForEach<GameObject>([&](GameObject& segment) {
    if (segment.reference == head) {
      mark(segment);
    }
  });
}

void KillAllActors(GameObject* killer) {
  float damage = GetObjectTuning().kills.massKillDamage;
  // Flags are tested as each actor is reached, so one already killed by an earlier Kill in this
  // walk, such as a hopper taken by its neighbour, is not killed twice.
  GetObjectWorld().list(ListId::kActors).ForEach<Actor>([&](Actor& actor) {
    if (!actor.Has(kDead | kPlayer)) {
      actor.Kill(killer, damage);
    }
  });
}

void ExplodeAllHostiles(PlayerShip& ship) {
  const ObjectTuning::Kills& t = GetObjectTuning().kills;
  ObjectWorld& world = GetObjectWorld();
  // ForEach reads the next node after the visit, so objects are only marked dead here; destroying
  // or unlinking one would break the walk.
  world.list(ListId::kAllObjects).ForEach<GameObject>([&](GameObject& object) {
    if (object.Has(kDead) || !object.Has(kHostile | kShot)) {
      return;
    }
    // These two kinds get the small explosion and no shatter effect.
    if (object.typeId == kTypeHopper || object.typeId == kTypeChainSegment) {
      SpawnExplosion(&object.position, kSmallExplosion, t.smallExplosionSpeed);
    } else {
      world.Make<ShatterEffect>(object, ship.position, Point2{0.0f, 0.0f});
      SpawnExplosion(&object.position, kKillExplosion, t.explosionSpeed);
    }
    object.SetDead();
  });
}

}  // namespace starvane
