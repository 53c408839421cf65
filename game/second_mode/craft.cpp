/*
 * Runs the player's craft frame by frame: Update either counts down a respawn or turns stick and
 * button input into thrust, heading, shots and bombs. Collisions arrive through OnCollide, which
 * spends a life and starts the countdown, or ends the game on the last one. The shield timer links
 * these paths: the respawn grants it, Update runs it down, OnCollide checks it, and GetShape shows
 * it. BuildCraftShapes must have filled the shared point arrays before GetShape's points are of
 * use.
 */
#include "game/second_mode/craft.h"

#include <cmath>

#include "game/core/circle_segments.h"
#include "game/core/control_settings.h"
#include "game/core/controllers.h"
#include "game/core/float_ops.h"
#include "game/core/game_flow.h"
#include "game/core/game_flow_state.h"
#include "game/core/random.h"
#include "game/display/display_mode.h"
#include "game/objects/stick.h"
#include "game/second_mode/craft_controls.h"
#include "game/second_mode/entity_lists.h"
#include "game/second_mode/game_events.h"
#include "game/second_mode/second_mode_tuning.h"
#include "game/second_mode/shards.h"
#include "game/second_mode/shots.h"
#include "game/second_mode/world_state.h"
#include "sound/engine/sound_system.h"

namespace starvane {
namespace {

constexpr int32_t kOutlinePoints = 16;
constexpr int32_t kShieldShapePoints = 40;
constexpr int32_t kShieldCircleSegments = 12;
constexpr int32_t kWallBumpFrames = 4;
constexpr float kRespawnDelay = 1.0f;
constexpr int32_t kGameOverCue = 36;
constexpr int32_t kBlinkPeriod = 10;
constexpr int32_t kBlinkWarning = 4;  // the first frame of each shown phase
constexpr int32_t kBlinkShownBelow = 5;

std::array<Point2, kOutlinePoints> CraftOutline{};
std::array<Point2, kShieldShapePoints> CraftShieldShape{};

const CraftTuning& Tuning() {
  return GetSecondModeTuning().craft;
}

// Without a controller each input reads as 0, so the craft goes on updating with its sticks at
// rest.
float Input(const ControllerState* controller, uint32_t id) {
  return controller != nullptr ? GetInputValue(controller, id) : 0.0f;
}

// y is read before x.
Point2 ReadStick(const ControllerState* controller, uint32_t xId, uint32_t yId) {
  const float y = Input(controller, yId);
  const float x = Input(controller, xId);
  Point2 stick;
  ApplyStickDeadZone(&stick, x, y);
  return stick;
}

bool IsDeflected(const Point2& stick) {
  // Compares the squared length, so the tuned threshold is a square as well: 0.25 would mean half
  // deflection.
  return stick.x * stick.x + stick.y * stick.y > Tuning().stickActiveThreshold;
}

// The shield's blink counter: falls by one a display frame.
int32_t ShieldBlinkCount(float shield) {
  // At 60 Hz a shield of 0.75 gives 45, and 45 % 10 = 5 is hidden; the next count, 44, gives 4,
  // which is shown and sounds the warning.
  return TruncateToInt32(shield * static_cast<float>(GetDisplayMode().refreshRate));
}

void KillWithDebris(Entity* entity, float speed) {
  SpawnDebris(entity->position, 15, speed);
  KillEntity(entity);
}

}  // namespace

void BuildCraftShapes() {
  const std::array<float, 10>& o = Tuning().outline;
  const auto [a, b, c, d, e, f, g, h, i, j] = o;
  const std::array<Point2, 8> v{
      {{a, 0.0f}, {b, c}, {d, e}, {0.0f, f}, {g, 0.0f}, {0.0f, h}, {d, i}, {b, j}}};
  // The points are stored as pairs, one pair per line segment. The modulo closes the outline: k =
  // 7 joins v[7] back to v[0].
  for (size_t k = 0; k < v.size(); ++k) {
    CraftOutline[2 * k] = v[k];
    CraftOutline[2 * k + 1] = v[(k + 1) % v.size()];
  }
  // Must follow the loop above, as it copies the finished outline. The circle's 12 segments fill
  // the remaining 24 of the 40 points.
  std::copy(CraftOutline.begin(), CraftOutline.end(), CraftShieldShape.begin());
  const WorldTuning& w = GetSecondModeTuning().world;
  BuildCircleSegments(
      std::span(CraftShieldShape).subspan(kOutlinePoints, 2 * kShieldCircleSegments),
      Tuning().shieldCircleRadius, w.fullTurn, w.swarmerShapeAngleScale, AnglePrecision::kSingle);
}

void DestroyAllEnemies(const Entity* spared) {
  // The loop reads e->next after the kill, so it relies on KillEntity leaving the entity linked in
  // the list.
  for (Entity* e = GetEntityLists().main.head; e != nullptr; e = e->next) {
    if ((e->flags & FlagDead) == 0 && e != spared && (e->flags & FlagEnemy) != 0) {
      KillWithDebris(e, Tuning().enemyDebrisSpeed);
    }
  }
}

Craft::~Craft() {
  if (engineSoundOn != 0) {
    PlayGameEventSound(EventEngineOff);
    engineSoundOn = 0;
  }
  // AddScore tests this pointer, so points scored after the craft is gone are dropped.
  GetEntityLists().craft = nullptr;
}

float Craft::GetRadius() {
  return GetSecondModeTuning().world.craftRadius;
}

void Craft::Update() {
  const ControllerState* controller = GetPlayingControllerState();
  // While the countdown runs no input is read, but the wall bump counters below still fall.
  if (respawnCountdown > 0.0f) {
    WaitForRespawn();
  } else {
    const SchemeControlIds ids =
        ControlIdsForScheme(GetControlSettings(GetGameFlowState().playingController)->schemeBits);
    const Point2 move = ReadStick(controller, ids.moveX, ids.moveY);
    const Point2 aim = ReadStick(controller, ids.aimX, ids.aimY);
    // Thrust comes before Fire, so new shots inherit the velocity already changed in this frame.
    Thrust(move);
    Turn(move);
    Fire(aim);
    const float threshold = Tuning().bombPressThreshold;
    Bomb(Input(controller, ids.bombFirst) > threshold ||
         Input(controller, ids.bombSecond) > threshold);
    RunShieldDown();
  }
  for (int32_t& debounce : wallBumpDebounce) {
    if (debounce > 0) {
      --debounce;
    }
  }
}

void Craft::Thrust(const Point2& move) {
  if (IsDeflected(move)) {
    velocity.x += Tuning().thrust * move.x;
    velocity.y += Tuning().thrust * move.y;
    if (engineSoundOn == 0) {
      PlayGameEventSound(EventEngineOn);
      engineSoundOn = 1;
    }
  } else if (engineSoundOn != 0) {
    PlayGameEventSound(EventEngineOff);
    engineSoundOn = 0;
  }
  // Friction also scales the thrust just added, which limits the speed: with a thrust of 1 and a
  // friction of 0.9, a full stick settles at (9 + 1) * 0.9 = 9.
  velocity.x *= Tuning().friction;
  velocity.y *= Tuning().friction;
}

// Turns towards the move stick the short way and leaves one exhaust shard behind.
void Craft::Turn(const Point2& move) {
  if (!IsDeflected(move)) {
    return;
  }
  const CraftTuning& t = Tuning();
  const float target = Atan2F(move.y, move.x);
  // Each frame closes only the turnRate share of the remaining error, so the turn slows as the
  // heading nears the stick.
  const double error = WrappedHeadingError(target, angle, t.turnsPerRadian, t.radiansPerTurn);
  angle = static_cast<float>(
      std::fma(error, static_cast<double>(t.turnRate), static_cast<double>(angle)));

  // Both random draws happen before the cap check, so a turning frame takes two numbers whether or
  // not a shard is made. Moving either would shift the random sequence for later users.
  const float green = RandomFloat(1.0f);
  Shard* shard = new Shard;
  const float spread = RandomFloat(1.0f);
  if (shard == nullptr) {  // at the live-shard cap
    return;
  }
  const float dir = (angle + t.exhaustBackAngle) + spread - t.exhaustSpreadCentre;
  shard->position = position;
  shard->velocity = Point2{CosF(dir), SinF(dir)};
  shard->angle = dir;
  shard->colour = Colour{1.0f, green, 0.0f, 1.0f};
  shard->life = GetSecondModeTuning().shards.life;
  shard->baseRed = 1.0f;
  shard->baseGreen = green;
  shard->baseBlue = 0.0f;
  AddEntity(shard);
}

void Craft::Fire(const Point2& aim) {
  const CraftTuning& t = Tuning();
  // The cooldown falls even with the aim stick at rest. The frame that brings it to the floor
  // still returns, so the earliest shot comes one frame later.
  if (fireCooldown > t.fireCooldownFloor) {
    fireCooldown -= WorldFrameStep;
    return;
  }
  if (!IsDeflected(aim)) {
    return;
  }
  const float theta = Atan2F(aim.y, aim.x);
  const bool upgraded = weaponUpgraded != 0;
  switch (weaponKind) {
    case 0:
    case 1:
    case 2: {
      const bool homing = weaponKind == 2;
      if (upgraded) {
        FireShot(homing, theta - t.twinSpread);
        FireShot(homing, theta + t.twinSpread);
      } else {
        FireShot(homing, theta);
      }
      break;
    }
    case 3:
      if (upgraded) {
        for (float offset :
             {-t.fanSpreadOuter, -t.fanSpreadInner, 0.0f, t.fanSpreadInner, t.fanSpreadOuter}) {
          FireShot(false, theta + offset);
        }
      } else {
        // turnRate serves here as the fan's spacing and below as the cooldown of kind 2, so
        // retuning the craft's turning changes both.
        for (float offset : {-t.turnRate, 0.0f, t.turnRate}) {
          FireShot(false, theta + offset);
        }
      }
      break;
    default:
      // Returning here also keeps weaponKind within the four entries of cooldowns and spends no
      // volley.
      return;  // an unknown kind fires nothing
  }
  const float cooldowns[] = {
      t.standardCooldown,
      upgraded ? t.kind1CooldownUpgraded : t.kind1CooldownBasic,
      t.turnRate,
      t.standardCooldown,
  };
  fireCooldown = cooldowns[weaponKind];
  // Needs the fire events of kinds 0 to 3 to have consecutive values.
  PlayGameEventSound(EventFireKind0 + weaponKind);
  // A volley costs one however many shots it holds. With 1 left, this volley still fires with the
  // power-up's sound and cooldown, then the weapon returns to kind 0.
  if (powerUpVolleys > 0 && --powerUpVolleys == 0) {
    weaponKind = 0;
  }
}

void Craft::FireShot(bool homing, float shotAngle) {
  Entity* shot;
  if (homing) {
    auto* homingShot = new HomingShot;
    homingShot->targetDirX = 0.0f;
    homingShot->targetDirY = 0.0f;
    shot = homingShot;
  } else {
    shot = new PlayerShot;
    shot->drawScale = Tuning().shotDrawScale;
  }
  const float speed = GetSecondModeTuning().shots.craftShotSpeed;
  shot->position = position;
  shot->angle = shotAngle;
  // The craft's own velocity is added to the shot's, so a shot's path can differ from its angle
  // while the craft moves.
  shot->velocity = Point2{std::fmaf(CosF(shotAngle), speed, velocity.x),
                          std::fmaf(SinF(shotAngle), speed, velocity.y)};
  shot->colour = Colour{1.0f, 1.0f, 0.0f, 1.0f};
  AddEntity(shot);
}

void Craft::Bomb(bool pressed) {
  if (!pressed) {
    bombLatch = 0;
    return;
  }
  // The latch allows one bomb per press, and releasing the button reopens it. An attempt with no
  // bombs left does not set it.
  if (bombLatch != 0 || bombs <= 0) {
    return;
  }
  PlayGameEventSound(EventBomb);
  bombLatch = 1;
  --bombs;
  BombFlash = 1;
  DestroyAllEnemies(this);
  for (int32_t i = 0; i < 5; ++i) {
    SpawnBurst(*this, 15, Tuning().bombBurstSpeed);
  }
}

void Craft::RunShieldDown() {
  // The last step can leave the shield slightly below zero, which is why the shield tests ask for
  // > 0 and not for a difference from 0.
  if (shield > 0.0f) {
    shield -= WorldFrameStep;
  }
  if (shield > 0.0f && shield < 1.0f && ShieldBlinkCount(shield) % kBlinkPeriod == kBlinkWarning) {
    PlayGameEventSound(EventShieldWarning);
  }
}

void Craft::WaitForRespawn() {
  // Thrust does not run during the wait, so an engine sound left on by the fatal frame has to be
  // stopped here.
  if (engineSoundOn != 0) {
    PlayGameEventSound(EventEngineOff);
    engineSoundOn = 0;
  }
  position = Point2{0.0f, 0.0f};
  velocity = Point2{0.0f, 0.0f};
  respawnCountdown -= WorldFrameStep;
  // The shield is granted in the same frame the countdown ends, so the craft is protected before
  // it next reads the controls.
  if (respawnCountdown <= 0.0f) {
    PlayGameEventSound(EventRespawn);
    bombLatch = 0;
    shield = Tuning().respawnShield;
  }
}

int32_t Craft::GetShape(const Point2** points) {
  // A waiting craft has no outline at all; callers get a null pointer with a count of 0.
  if (respawnCountdown > 0.0f) {
    *points = nullptr;
    return 0;
  }
  if (shield > 0.0f &&
      (shield > 1.0f || ShieldBlinkCount(shield) % kBlinkPeriod < kBlinkShownBelow)) {
    *points = CraftShieldShape.data();
    return kShieldShapePoints;
  }
  *points = CraftOutline.data();
  return kOutlinePoints;
}

void Craft::OnWallHit(uint32_t sides) {
  for (size_t i = 0; i < wallBumpDebounce.size(); ++i) {
    if ((sides & (1u << i)) == 0) {
      continue;
    }
    // Each contact restores the counter to 4 even when silent, so sliding along a wall sounds
    // once. The bump sounds again only after four updates without touching that side.
    if (wallBumpDebounce[i] <= 0) {
      PlayGameEventSound(EventWallBump);
    }
    wallBumpDebounce[i] = kWallBumpFrames;
  }
}

void Craft::OnCollide(Entity* other) {
  const CraftTuning& t = Tuning();
  if (shield > 0.0f) {
    PlayGameEventSound(EventEnemyDestroyed);
    KillWithDebris(other, t.enemyDebrisSpeed);
    return;
  }
  // With 2 lives left, one hit leaves 1 and leads to a respawn; with 1 left, it reaches 0 and
  // falls through to the game over.
  --lives;
  if (lives > 0) {
    PlayGameEventSound(EventLifeLost);
    respawnCountdown = kRespawnDelay;
    SpawnPause = 1;
    DestroyAllEnemies(this);
    for (int32_t i = 0; i < 7; ++i) {
      SpawnBurst(*this, 75, static_cast<float>(i + 1) * t.lossBurstSpeedStep);
    }
    return;
  }
  PlayGameEventSound(EventLastLifeLost);
  for (int32_t i = 0; i < 10; ++i) {
    const float speed = static_cast<float>(i + 1) * t.lossBurstSpeedStep;
    SpawnDebris(position, 150, speed);
    SpawnBurst(*this, 150, speed);
  }
  KillEntity(this);
  EntityLists& lists = GetEntityLists();
  // Unlike DestroyAllEnemies, this sweep covers the shots list too, so shots in flight end with
  // the craft.
  for (EntityList* list : {&lists.main, &lists.shots}) {
    for (Entity* e = list->head; e != nullptr; e = e->next) {
      if ((e->flags & FlagDead) == 0 && e != this && (e->flags & (FlagEnemy | FlagShot)) != 0) {
        KillWithDebris(e, t.lossBurstSpeedStep);
      }
    }
  }
  GetGameFlowState().lives = 0;
  PlayPrimaryCue(kGameOverCue);
  BeginGameOver();
}

}  // namespace starvane
