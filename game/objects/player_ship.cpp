/*
 * Turns stick and button input into the ship's motion, volleys and bombs, and runs its cycle of
 * losing a life and coming back. Update takes one of two paths by deadTimer: UpdateAlive steers,
 * fires and drops bombs, while UpdateDown holds the ship still until the delay is over and then
 * makes it invulnerable again. Enemy contact enters through OnTouchEnemy, which tries the down
 * state, the shield and the invulnerability in that order before LoseLife takes a life. The
 * outline and ring points live in the object world and are shared between ships.
 */
#include "game/objects/player_ship.h"

#include <cmath>

#include "game/core/control_settings.h"
#include "game/core/controllers.h"
#include "game/core/float_ops.h"
#include "game/core/frame_step.h"
#include "game/core/game_flow.h"
#include "game/core/game_flow_state.h"
#include "game/core/random.h"
#include "game/display/display_mode.h"
#include "game/effects/particle_emitters.h"
#include "game/objects/bomb_blast.h"
#include "game/objects/kills.h"
#include "game/objects/object_tuning.h"
#include "game/objects/object_world.h"
#include "game/objects/projectile.h"
#include "game/objects/shatter.h"
#include "game/objects/stick.h"
#include "sound/engine/sound_system.h"

namespace starvane {
namespace {

constexpr int32_t kThrustVariable = 0;
constexpr int32_t kLastLifeCue = 1;
constexpr int32_t kRespawnCue = 3;
constexpr int32_t kLifeLostCue = 4;
constexpr int32_t kVolleyCues[] = {5, 6, 7};
constexpr int32_t kBombCue = 8;
constexpr int32_t kWallCue = 9;
constexpr int32_t kInvulnerabilityTickCue = 11;
constexpr int32_t kEnemyOnInvulnerableCue = 12;
constexpr int32_t kGameOverCue = 36;
constexpr int32_t kExhaustParticle = 0;
constexpr int32_t kLostLifeParticles = 1000;
constexpr int32_t kLastLifeParticles = 3000;
constexpr int32_t kBlinkPeriod = 10;
constexpr int32_t kBlinkTick = 4;
constexpr int32_t kShipOutlinePoints = 16;
constexpr int32_t kRingSegments = 24;

// The playing controller's input, 0.0 for every id when the index lies outside the table.
float Input(uint32_t id) {
  const ControllerState* controller = GetController(GetGameFlowState().playingController);
  return controller != nullptr ? GetInputValue(controller, id) : 0.0f;
}

// Fills the shared point array once: the outline takes entries 0 to 15, then each of the 24 ring
// segments stores both its ends, so segment 0 is entries 16 and 17 and segment 1 is 18 and 19. The
// outline must come first, because Update hides the ring just by cutting the point count to 16.
void BuildShipAndRing(ObjectWorld& world) {
  const ObjectTuning::Ship& t = GetObjectTuning().ship;
  std::copy(t.outline.begin(), t.outline.end(), world.shipAndRing.begin());
  auto ringPoint = [&t](int32_t i) {
    float a = static_cast<float>(i) * t.ringStep * t.ringAngleScale;
    return Point2{CosF(a) * t.ringRadius, SinF(a) * t.ringRadius};
  };
  for (int32_t i = 0; i < kRingSegments; ++i) {
    world.shipAndRing[kShipOutlinePoints + 2 * i] = ringPoint(i);
    world.shipAndRing[kShipOutlinePoints + 2 * i + 1] = ringPoint(i + 1);
  }
  world.shipShapeBuilt = true;
}

// The shortest signed turn from `from` to `to`.
float ShortestTurn(float from, float to, double period) {
  double d = static_cast<double>(to - from) * (1.0 / period);
  // Rounding takes off whole turns and leaves at most half a turn either way. With a period of
  // 360, going from 350 to 10 gives -340, about -0.94 turns; taking off -1 leaves about 0.06, a
  // turn of +20.
  d = d - std::nearbyint(d);
  return static_cast<float>(d * period);
}

}  // namespace

PlayerShip::PlayerShip(Point2 position_) : Actor(position_, kTypePlayerShip) {
  ObjectWorld& world = GetObjectWorld();
  const ObjectTuning::Ship& t = GetObjectTuning().ship;
  invulnerableTime = t.respawnInvulnerability;
  flags |= kPlayer | kSpawning | kReferenced;
  colour = Colour{t.grey, t.grey, t.grey, 1.0f};
  radius = t.radius;
  if (!world.shipShapeBuilt) {
    BuildShipAndRing(world);
  }
  shape = world.shipAndRing.data();
  shapePointCount = kShipAndRingPoints;
  world.list(ListId::kShips).Append(shipNode);
}

PlayerShip::~PlayerShip() {
  SetPrimaryCueParam(kThrustVariable, 0.0f);
  shipNode.Unlink();
}

// The remaining time in display frames. Update shows the ring while this count modulo 10 is 0 to
// 4: at 60 Hz, 0.75 left gives 45, which hides it, and 0.5 gives 30, which shows it.
int32_t PlayerShip::BlinkCount() const {
  return TruncateToInt32(invulnerableTime * static_cast<float>(GetDisplayMode().refreshRate));
}

void PlayerShip::Update() {
  const float step = GetFrameStep();
  // Read before the timer moves, so the update that ends the delay still hides the ship and the
  // next one shows it.
  bool alive = !(deadTimer > 0.0f);
  if (alive) {
    UpdateAlive();
  } else {
    UpdateDown();
  }
  if (bombCooldown > 0.0f) {
    bombCooldown -= step;
  }
  if (shieldTime > 0.0f) {
    shieldTime -= step;
  }
  shown = alive ? 1 : 0;
  if (!alive) {
    ringShown = 0;
    shape = nullptr;
    shapePointCount = 0;
  } else if (invulnerableTime > 0.0f &&
             (invulnerableTime > 1.0f || BlinkCount() % kBlinkPeriod <= kBlinkTick)) {
    ringShown = 1;
    shape = GetObjectWorld().shipAndRing.data();
    shapePointCount = kShipAndRingPoints;
  } else {
    ringShown = 0;
    shape = GetObjectWorld().shipAndRing.data();  // its first points are the outline
    shapePointCount = kShipOutlinePoints;
  }
  if (wallSoundCount > 0) {
    --wallSoundCount;
  }
  age += step;
}

void PlayerShip::UpdateDown() {
  SetPrimaryCueParam(kThrustVariable, 0.0f);
  velocity = Point2{0.0f, 0.0f};
  deadTimer -= GetFrameStep();
  if (deadTimer <= 0.0f) {
    PlayPrimaryCue(kRespawnCue);
    spawnIn = 0.0f;
    bombHeld = 0;
    invulnerableTime = GetObjectTuning().ship.respawnInvulnerability;
    flags |= kSpawning;
  }
}

void PlayerShip::UpdateAlive() {
  const ObjectTuning::Ship& t = GetObjectTuning().ship;
  const float step = GetFrameStep();
  const SchemeControlIds controls =
      ControlIdsForScheme(GetControlSettings(GetGameFlowState().playingController)->schemeBits);
  Point2 move;
  float moveY = Input(controls.moveY);
  ApplyStickDeadZone(&move, Input(controls.moveX), moveY);
  Point2 aim;
  float aimY = Input(controls.aimY);
  ApplyStickDeadZone(&aim, Input(controls.aimX), aimY);

  bool thrusting = move.x * move.x + move.y * move.y > t.deadZone;
  float thrust = 0.0f;
  if (thrusting) {
    velocity.x += move.x * t.thrustAccel;
    velocity.y += move.y * t.thrustAccel;
    thrust = StickLength(move.x, move.y);
  }
  SetPrimaryCueParam(kThrustVariable, thrust);
  // Damping follows the push on every call, so speed levels off by itself: with a push of 1 and a
  // damping of 0.9 it settles at 9, since (9 + 1) * 0.9 is 9.
  velocity.x *= t.damping;
  velocity.y *= t.damping;

  if (thrusting) {
    float target = Atan2F(move.y, move.x);
    // Covers only the fraction turnRate of the remaining turn, so the nose eases onto the stick's
    // direction.
    angle = std::fmaf(ShortestTurn(angle, target, t.anglePeriod), t.turnRate, angle);
    Exhaust();
  }

  // The cooldown runs down until ready and then rests, so a volley leaves on the first update that
  // finds the aim stick out.
  if (fireCooldown <= t.fireReady) {
    if (aim.x * aim.x + aim.y * aim.y > t.deadZone) {
      FireVolley(aim);
    }
  } else {
    fireCooldown -= step;
  }

  float first = Input(controls.bombFirst);
  float second = first > t.bombThreshold ? 0.0f : Input(controls.bombSecond);
  DropBomb(first, second);

  if (invulnerableTime > 0.0f) {
    invulnerableTime -= step;
    // The falling count reaches 4 right after the hidden stretch of 9 to 5, so the tick sounds as
    // the blinking ring comes back on. Update picks the shape after this call, from the same
    // count.
    if (invulnerableTime > 0.0f && invulnerableTime < 1.0f &&
        BlinkCount() % kBlinkPeriod == kBlinkTick) {
      PlayPrimaryCue(kInvulnerabilityTickCue);
    }
  }
}

void PlayerShip::Exhaust() {
  const ObjectTuning::Ship& t = GetObjectTuning().ship;
  ObjectWorld& world = GetObjectWorld();
  float green = RandomFloat(t.exhaustRed);
  float s = SinF(angle);
  float c = CosF(angle);
  world.exhaustPhase += t.exhaustPhaseStep;
  // The phase lives in the world and moves on with each call. Adding the wobble to one stream and
  // taking it from the other makes the two swing in mirror image.
  float wobble = t.exhaustWobble * CosF(world.exhaustPhase);
  Point2 rear{position.x - c * t.radius, position.y - s * t.radius};
  Point2 still{0.0f, 0.0f};
  float back = angle + t.exhaustBack;
  float a = back + wobble + RandomSigned(t.exhaustJitterA);
  EmitParticle(&position, &still, a, t.exhaustSpeedA, t.exhaustRed, green, t.exhaustBlue,
               kExhaustParticle);
  a = back - wobble + RandomSigned(t.exhaustJitterA);
  EmitParticle(&position, &still, a, t.exhaustSpeedA, t.exhaustRed, green, t.exhaustBlue,
               kExhaustParticle);
  for (int32_t i = 0; i < 2; ++i) {
    a = back + RandomSigned(t.exhaustJitterB);
    EmitParticle(&rear, &still, a, t.exhaustSpeedB, t.exhaustRed2, green + t.exhaustGreen2,
                 t.exhaustBlue2, kExhaustParticle);
  }
}

void PlayerShip::FireVolley(Point2 aim) {
  const ObjectTuning::Ship& t = GetObjectTuning().ship;
  float a = Atan2F(aim.y, aim.x);
  hasFired = 1;
  auto shoot = [this](Point2 from, float shotAngle, float speedFactor, int32_t variant) {
    SpawnProjectile(this, &from, &velocity, shotAngle, speedFactor, variant);
  };
  switch (weapon) {
    case 0: {
      float length = std::sqrt(aim.x * aim.x + aim.y * aim.y);
      // The aim turned a quarter and scaled to twinOffset: an aim of (1, 0) puts the two shots at
      // +twinOffset and -twinOffset in y. The length is above zero because UpdateAlive calls only
      // with the stick past the dead zone.
      Point2 side{-aim.y / length * t.twinOffset, aim.x / length * t.twinOffset};
      shoot(Point2{position.x + side.x, position.y + side.y}, a, 1.0f, 0);
      shoot(Point2{position.x - side.x, position.y - side.y}, a, 1.0f, 0);
      PlayPrimaryCue(kVolleyCues[0]);
      fireCooldown = t.fireInterval0;
      break;
    }
    case 1:
      shoot(position, a - t.spread3, t.sideSpeed, 0);
      shoot(position, a, t.centreSpeed, 2);
      shoot(position, a + t.spread3, t.sideSpeed, 0);
      PlayPrimaryCue(kVolleyCues[1]);
      fireCooldown = t.fireInterval1;
      break;
    case 2:
      shoot(position, a - t.spread5Outer, t.outerSpeed, 1);
      shoot(position, a - t.spread5Inner, 1.0f, 1);
      shoot(position, a, 1.0f, 1);
      shoot(position, a + t.spread5Inner, 1.0f, 1);
      shoot(position, a + t.spread5Outer, t.outerSpeed, 1);
      PlayPrimaryCue(kVolleyCues[2]);
      fireCooldown = t.fireInterval0;
      break;
    default:
      break;
  }
  // A count of 0 means no limit, as with the starting weapon. A ship given 400 volleys fires the
  // 400th with the upgrade and then drops back to weapon 0.
  if (volleysLeft > 0) {
    --volleysLeft;
    if (volleysLeft == 0) {
      weapon = 0;
    }
  }
}

void PlayerShip::DropBomb(float first, float second) {
  const ObjectTuning::Ship& t = GetObjectTuning().ship;
  bool pressed = first > t.bombThreshold || second > t.bombThreshold;
  if (!pressed) {
    bombHeld = 0;
    return;
  }
  if (bombHeld == 0 && bombs > 0 && bombCooldown <= 0.0f) {
    --bombs;
    bombCooldown = t.bombCooldown;
    shieldTime = t.shieldTime;
    hasFired = 1;
    PlayPrimaryCue(kBombCue);
    GetObjectWorld().Make<BombBlast>(position, this);
  }
  // Set even when no bomb could drop, so holding the button through the cooldown does nothing; it
  // has to be let go first.
  bombHeld = 1;
}

void PlayerShip::OnArenaEdge(const Point2& n) {
  // Keeps only the motion along the wall, with n taken as unit length: for n = (0, 1) and a
  // velocity of (3, 4), tangent is (1, 0), along is 3 and the ship goes on at (3, 0).
  Point2 tangent{n.y, -n.x};
  float along = velocity.x * tangent.x + velocity.y * tangent.y;
  velocity = Point2{tangent.x * along, tangent.y * along};
  if (wallSoundCount < 1) {
    PlayPrimaryCue(kWallCue);
  }
  // Update lowers this by one each time, so contact in every update keeps it above 0. The sound
  // can play again once two updates have run since the last contact.
  wallSoundCount = 2;
}

void PlayerShip::OnTouchEnemy(Actor& enemy) {
  if (deadTimer > 0.0f) {
    return;
  }
  // Tested before the invulnerability, so under a bomb's shield the enemy dies without the cue
  // below.
  if (shieldTime > 0.0f) {
    enemy.Kill(&enemy, GetObjectTuning().kills.massKillDamage);
    return;
  }
  SetPrimaryCueParam(kThrustVariable, 0.0f);
  if (invulnerableTime > 0.0f) {
    PlayPrimaryCue(kEnemyOnInvulnerableCue);
    enemy.Kill(&enemy, GetObjectTuning().kills.massKillDamage);
    return;
  }
  LoseLife(enemy);
}

void PlayerShip::LoseLife(Actor& enemy) {
  MarkShipKiller(&enemy);
  // Made while the ship still has its shape; the next Update in the down state clears it.
  GetObjectWorld().Make<ShatterEffect>(*this, enemy.position, enemy.velocity);
  --lives;
  lostLife = 1;
  Point2 at = position;
  GameFlowState& flow = GetGameFlowState();
  if (lives <= 0) {
    PlayPrimaryCue(kLifeLostCue);
    PlayPrimaryCue(kLastLifeCue);
    PlayPrimaryCue(kGameOverCue);
    EmitParticleSeries(&at, kLastLifeParticles);
    SetDead();
    shown = 0;  // a dead ship is not drawn
    ExplodeAllHostiles(*this);
    flow.lives = 0;
    BeginGameOver();
    return;
  }
  PlayPrimaryCue(kLifeLostCue);
  deadTimer = 1.0f;
  multiplier = 1;
  killCount = 0;
  flow.deathPauseState = 1;
  KillAllActors(&enemy);
  EmitParticleSeries(&at, kLostLifeParticles);
}

void SpawnProjectile(PlayerShip* owner, const Point2* position, const Point2* baseVelocity,
                     float angle, float speedFactor, int32_t variant) {
  Projectile* shot =
      GetObjectWorld().Make<Projectile>(*position, *baseVelocity, angle, speedFactor, variant);
  if (shot != nullptr) {
    shot->reference = owner;
  }
}

}  // namespace starvane
