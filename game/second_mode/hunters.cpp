/*
 * Steers the hunting enemies and blows them up when shot. Their Update methods change velocity,
 * angle and colour but not position; StepEntity moves them afterwards. The usual step is
 * ChaseCraft followed by Damp, and the Dodger and Fragment add a push of their own before the
 * damping. Without a craft the steering and damping stop, so a hunter coasts on at its last
 * velocity.
 */
#include "game/second_mode/hunters.h"

#include <cmath>

#include "game/second_mode/awards.h"
#include "game/second_mode/entity_lists.h"
#include "game/second_mode/game_events.h"
#include "game/second_mode/hunting.h"
#include "game/second_mode/second_mode_tuning.h"
#include "game/second_mode/shards.h"
#include "game/second_mode/world_state.h"

namespace starvane {
namespace {

const HunterTuning& Tuning() {
  return GetSecondModeTuning().enemies.hunters;
}

bool CraftExists() {
  return GetEntityLists().craft != nullptr;
}

// Applied after acceleration, friction below 1 sets a top speed. With acceleration 2 and friction
// 0.5, a speed of 2 becomes (2 + 2) x 0.5 = 2 and stays there.
void Damp(Entity& e, float friction) {
  e.velocity.x = e.velocity.x * friction;
  e.velocity.y = e.velocity.y * friction;
}

float Length(float x, float y) {
  return static_cast<float>(std::sqrt(static_cast<double>(std::fma(y, y, x * x))));
}

template <size_t N>
int32_t ShapeOf(const std::array<Point2, N>& table, const Point2** points) {
  *points = table.data();
  return static_cast<int32_t>(N);
}

}  // namespace

void ExplodeEnemy(Entity* enemy, Entity* shot, int32_t points, float debrisSpeed) {
  PlayGameEventSound(EventEnemyDestroyed);
  AddScore(shot, points);
  SpawnDebris(enemy->position, 15, debrisSpeed);
  KillEntity(enemy);
}

int32_t Chaser::GetShape(const Point2** points) {
  return ShapeOf(Tuning().chaserShape, points);
}

void Chaser::Update() {
  if (!CraftExists()) {
    return;
  }
  ChaseCraft(*this, Tuning().chaserAccel);
  Damp(*this, Tuning().chaserFriction);
}

float Chaser::GetRadius() {
  return Tuning().chaserRadius;
}

void Chaser::OnShot(Entity* shot) {
  ExplodeEnemy(this, shot, kPoints, Tuning().explodeDebrisSpeed);
}

// The caller clears threat first, since a leftover value would compete with this frame's shots.
// The stored pointer does not own the shot, which a later pass over the shot list may delete.
void FindShotThreat(Dodger* dodger) {
  const HunterTuning& t = Tuning();
  for (Entity* s = GetEntityLists().shots.head; s != nullptr; s = s->next) {
    if ((s->flags & FlagDead) != 0 || (s->flags & FlagShot) == 0) {
      continue;
    }
    const float dx = dodger->position.x - s->position.x;
    const float dy = dodger->position.y - s->position.y;
    const float q = std::fma(dy, dy, dx * dx);
    if (q >= t.threatRadiusSq) {
      continue;
    }
    const float speed = Length(s->velocity.x, s->velocity.y);
    // A shot on the Dodger or standing still has no direction to judge.
    if (q == 0.0f || speed == 0.0f) {
      continue;
    }
    const float inverse = 1.0f / static_cast<float>(std::sqrt(static_cast<double>(q)));
    const float nx = dx * inverse;
    const float ny = dy * inverse;
    const float inverseSpeed = 1.0f / speed;
    const float sx = s->velocity.x * inverseSpeed;
    const float sy = s->velocity.y * inverseSpeed;
    // n points from the shot to the Dodger and s along the shot's flight, so their dot product is
    // 1 for a shot flying straight at it and -1 for one flying straight away.
    const float v = ShotThreatValue(q, std::fma(ny, sy, nx * sx), t.headingWeight);
    // The null test lets the first candidate in whatever threatValue holds. On a tie the earlier
    // shot in the list stays.
    if (dodger->threat == nullptr || v < dodger->threatValue) {
      dodger->threat = s;
      dodger->threatValue = v;
      dodger->escapeDirX = nx;
      dodger->escapeDirY = ny;
    }
  }
}

int32_t Dodger::GetShape(const Point2** points) {
  return ShapeOf(Tuning().dodgerShape, points);
}

void Dodger::Update() {
  const HunterTuning& t = Tuning();
  if (CraftExists()) {
    threat = nullptr;
    escapeDirX = 0.0f;
    escapeDirY = 0.0f;
    threatValue = 0.0f;
    FindShotThreat(this);
    if (threat != nullptr) {
      const float length = Length(escapeDirX, escapeDirY);
      threatValue = length;
      escapeDirX = escapeDirX / length;
      escapeDirY = escapeDirY / length;
      // The division is sound because FindShotThreat passes over shots that stand still.
      const float inverseSpeed = 1.0f / Length(threat->velocity.x, threat->velocity.y);
      const float sx = threat->velocity.x * inverseSpeed;
      const float sy = threat->velocity.y * inverseSpeed;
      // h runs from 0 for a shot flying straight away to 2 x headingWeight for one coming straight
      // on.
      const float h = (std::fma(escapeDirY, sy, escapeDirX * sx) + 1.0f) * t.headingWeight;
      const float push =
          DodgeFactor(h, t.dodgeFloor, t.dodgeKnee, t.titleTextScale) * t.dodgeStrength;
      velocity.x = std::fma(escapeDirX, push, velocity.x);
      velocity.y = std::fma(escapeDirY, push, velocity.y);
    }
    ChaseCraft(*this, t.dodgerAccel);
    // chaserFriction is shared by the Chaser, Dodger and Fragment, so changing it alters the pace
    // of all three.
    Damp(*this, t.chaserFriction);
  }
  // Runs without a craft too, as the spin follows the squared speed: a velocity of (3, 4) turns
  // the Dodger by 25 x dodgerSpin.
  angle = std::fma(std::fma(velocity.y, velocity.y, velocity.x * velocity.x), t.dodgerSpin, angle);
}

float Dodger::GetRadius() {
  return Tuning().dodgerRadius;
}

void Dodger::OnShot(Entity* shot) {
  ExplodeEnemy(this, shot, kPoints, Tuning().explodeDebrisSpeed);
}

int32_t Fragment::GetShape(const Point2** points) {
  return ShapeOf(Tuning().fragmentShape, points);
}

void Fragment::Update() {
  const HunterTuning& t = Tuning();
  if (CraftExists()) {
    ChaseCraft(*this, t.fragmentAccel);
    const double a = angle;
    // The wobble is a push of length fragmentWobble whose direction turns with the angle.
    velocity.x = std::fma(static_cast<float>(std::sin(a)), t.fragmentWobble, velocity.x);
    velocity.y = std::fma(static_cast<float>(std::cos(a)), t.fragmentWobble, velocity.y);
    Damp(*this, t.chaserFriction);
  }
  // fragmentAccel is also the angle step, so tuning the chase changes the pace of the spin and
  // wobble as well.
  angle = angle + t.fragmentAccel;
}

float Fragment::GetRadius() {
  return Tuning().fragmentRadius;
}

void Fragment::OnWallHit(uint32_t sides) {
  // Setting the sign instead of flipping it keeps a Fragment that touches the edge for several
  // frames from turning back into it: -2 becomes 2 on the first frame and stays 2 on the next.
  if (sides & SideLowX) {
    velocity.x = std::fabs(velocity.x);
  }
  if (sides & SideHighX) {
    velocity.x = -std::fabs(velocity.x);
  }
  if (sides & SideLowY) {
    velocity.y = std::fabs(velocity.y);
  }
  if (sides & SideHighY) {
    velocity.y = -std::fabs(velocity.y);
  }
}

void Fragment::OnShot(Entity* shot) {
  ExplodeEnemy(this, shot, kPoints, Tuning().smallExplodeDebrisSpeed);
}

int32_t Swarmer::GetShape(const Point2** points) {
  return ShapeOf(CircleTable12, points);
}

void Swarmer::Update() {
  const HunterTuning& t = Tuning();
  // Each coasting frame uses up one count and leaves the velocity alone, so with 10 the chase
  // begins on the eleventh update.
  if (freeFlightFrames > 0) {
    --freeFlightFrames;
  } else if (CraftExists()) {
    ChaseCraft(*this, t.swarmerAccel);
    Damp(*this, t.swarmerFriction);
  }
  shimmerPhase = shimmerPhase + t.shimmerRate;
  const float k = static_cast<float>(std::cos(static_cast<double>(shimmerPhase)));
  // One cosine moves the three channels together, so the Swarmer shimmers in brightness around its
  // base colour.
  colour.r = std::fma(k, t.shimmerDepth, t.swarmerRed);
  colour.g = std::fma(k, t.shimmerDepth, t.swarmerGreen);
  colour.b = std::fma(k, t.shimmerDepth, 1.0f);
}

float Swarmer::GetRadius() {
  return Tuning().swarmerRadius;
}

void Swarmer::OnShot(Entity* shot) {
  ExplodeEnemy(this, shot, kPoints, Tuning().smallExplodeDebrisSpeed);
}

}  // namespace starvane
