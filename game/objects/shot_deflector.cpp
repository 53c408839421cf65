/*
 * Runs an enemy that switches between aiming and charging, with one timer serving both states.
 * Update turns it toward the ship, adds thrust while charging, damps the velocity, bends nearby
 * shots and then refreshes the mark. The outline points are shared by all deflectors, while the
 * number of points shown belongs to each one. Without a live ship the state and timer stand still,
 * but damping, shot turning and the mark go on.
 */
#include "game/objects/shot_deflector.h"

#include <array>
#include <cmath>

#include "game/core/float_ops.h"
#include "game/core/frame_step.h"
#include "game/objects/enemy_motion.h"
#include "game/objects/enemy_tuning.h"
#include "game/objects/kills.h"
#include "game/objects/object_tuning.h"
#include "game/objects/object_world.h"
#include "game/objects/player_ship.h"
#include "game/objects/projectile.h"
#include "sound/engine/sound_system.h"

namespace starvane {
namespace {

constexpr int32_t kChargeCue = 23;
constexpr int32_t kOutlinePoints = 34;
constexpr int32_t kMarkedPoints = 40;  // the outline and the mark's three segments

// One outline for every deflector; the mark is written into its last six points, so all
// deflectors show the mark of the last one updated.
std::array<Point2, kMarkedPoints> outline;
bool outlineBuilt = false;

// Fills the first 34 points once, when the first deflector is built; later changes to the outline
// tuning have no effect. The six points after them belong to UpdateMark.
Point2* SharedOutline() {
  if (!outlineBuilt) {
    const EnemyTuning::Deflector& t = GetEnemyTuning().deflector;
    for (int32_t i = 0; i < kOutlinePoints; ++i) {
      outline[i] = Point2{t.outline[i].x * t.outlineScale, t.outline[i].y * t.outlineScale};
    }
    outlineBuilt = true;
  }
  return outline.data();
}

struct TurnBounds {
  float low;
  double lowValue;
  float high;
  double highValue;
};

// Turns `angle` toward the ship by a bounded share of the error; answers the error.
float TurnToward(float& angle, Point2 from, Point2 ship, const TurnBounds& b) {
  const EnemyTuning& tuning = GetEnemyTuning();
  const EnemyTuning::Deflector& t = tuning.deflector;
  const float target = Atan2F(ship.y - from.y, ship.x - from.x);
  // Takes whole periods out of the error so the turn goes the short way round. If the period is
  // one full turn, an error of 3.5 radians is 0.557 turns, the nearest whole number is 1, and the
  // result is -0.443 turns or about -2.78 radians.
  const double v = static_cast<double>(target - angle) * t.wrapInverse;
  const float e = static_cast<float>(t.wrapPeriod * (v - std::nearbyint(v)));
  float step = tuning.attractor.pulseFactor * e;
  // Both limits apply to the change per update, which is not scaled by the frame step. The error
  // returned is the one from before this turn.
  if (b.low - step >= 0.0f) {
    step = static_cast<float>(b.lowValue);
  }
  if (step - b.high >= 0.0f) {
    step = static_cast<float>(b.highValue);
  }
  angle += step;
  return e;
}

// The aim timer less one step, but never below 0: then the floor.
float Decay(float timer) {
  const float left = timer - GetFrameStep();
  return left < 0.0f ? static_cast<float>(GetEnemyTuning().deflector.aimFloor) : left;
}

}  // namespace

ShotDeflector::ShotDeflector(Point2 position_) : Actor(position_, kTypeShotDeflector) {
  GetObjectWorld().list(ListId::kShotDeflectors).Append(deflectorNode);
  flags |= kSpawning | kHostile;
  colour = Colour{1.0f, 0.0f, 0.0f, 1.0f};
  radius = GetEnemyTuning().deflector.radius;
  shape = SharedOutline();
  shapePointCount = kMarkedPoints;
  CountAsLiveEnemy();
}

ShotDeflector::~ShotDeflector() {
  deflectorNode.Unlink();
}

void ShotDeflector::Update() {
  const EnemyTuning& tuning = GetEnemyTuning();
  const EnemyTuning::Deflector& t = tuning.deflector;
  const float step = GetFrameStep();
  const PlayerShip* ship = FirstLivePlayer();
  if (state == kAiming && ship != nullptr) {
    const float e = TurnToward(angle, position, ship->position,
                               {t.aimLow, t.aimLowValue, t.aimHigh, t.aimHighValue});
    // Time on target adds up and time off target is taken away again, so a short slip delays the
    // charge but does not restart the count.
    if (std::fabs(e) < tuning.attractor.startBlue) {
      aimTimer += step;
      if (aimTimer > tuning.attractor.warningBlue) {
        PlayPrimaryCue(kChargeCue);
        aimTimer = 0.0f;
        state = kCharging;
      }
    } else {
      aimTimer = Decay(aimTimer);
    }
  }
  // Taken after the aiming turn but before the charging turn, so thrust and shot turning use the
  // heading from before this update's charging turn. The facing field is computed afresh at the
  // end.
  const Point2 f{CosF(angle), SinF(angle)};
  // Not an else: an update that has just switched to charging also turns a second time and thrusts
  // at once.
  if (state == kCharging && ship != nullptr) {
    const float e = TurnToward(angle, position, ship->position,
                               {t.chargeLow, t.chargeLowValue, t.chargeHigh, t.chargeHighValue});
    if (std::fabs(e) > 1.0f) {
      aimTimer += step;
      if (aimTimer > tuning.attractor.swirlMagnitude) {
        aimTimer = 0.0f;
        state = kAiming;
      }
    } else {
      aimTimer = Decay(aimTimer);
    }
    velocity.x += f.x * t.thrust;
    velocity.y += f.y * t.thrust;
  }
  // Damping also limits the charge, since thrust is added on every update: with thrust 1 and
  // damping 0.9 the speed would settle at 9.
  velocity.x *= t.damping;
  velocity.y *= t.damping;
  PushShotsAside(f);
  // Runs after PushShotsAside, so a mark lit in this update already loses one step. The clock
  // restarts only once the timer has run out, so further hits prolong the mark without restarting
  // its motion.
  if (flashTimer > 0.0f) {
    flashTimer -= step;
    flashClock += step;
  } else {
    flashTimer = 0.0f;
    flashClock = 0.0f;
  }
  UpdateMark();
  facing = Point2{CosF(angle), SinF(angle)};
}

void ShotDeflector::PushShotsAside(Point2 f) {
  const EnemyTuning& tuning = GetEnemyTuning();
  const EnemyTuning::Deflector& t = tuning.deflector;
  GetObjectWorld().list(ListId::kProjectiles).ForEach<Projectile>([&](Projectile& shot) {
    const Point2 d{position.x - shot.position.x, position.y - shot.position.y};
    const float d2 = d.x * d.x + d.y * d.y;
    // The lower bound of 1 keeps the division by the length below away from 0.
    if (!(d2 >= 1.0f && d2 < t.reachSquared)) {
      return;
    }
    const float length = std::sqrt(d2);
    const Point2 n{d.x / length, d.y / length};
    // The vector n runs from the shot to the deflector, so the negated product is the cosine of
    // the angle between the facing and the shot.
    if (!(-(n.x * f.x + n.y * f.y) > tuning.attractor.otherThreshold)) {
      return;  // not in front
    }
    // Picks the perpendicular that leads away from the facing line. With the deflector at (0, 0)
    // facing (1, 0) and a shot at (10, 1), q is about (-0.1, 1), so the shot is pushed further to
    // the side it is already on.
    Point2 q{n.y, -n.x};
    if (f.x * n.y - f.y * n.x > 0.0f) {
      q = Point2{q.x * tuning.attractor.sideFlip, q.y * tuning.attractor.sideFlip};
    }
    const float qLength = std::sqrt(q.x * q.x + q.y * q.y);
    const Point2 v = shot.velocity;
    const Point2 w{v.x + q.x / qLength * t.push, v.y + q.y / qLength * t.push};
    // Scales the bent velocity back to the old speed: (-5, 0) pushed by (0, 5) becomes (-5, 5) and
    // then about (-3.54, 3.54).
    const float k = std::sqrt(v.x * v.x + v.y * v.y) / std::sqrt(w.x * w.x + w.y * w.y);
    shot.velocity = Point2{w.x * k, w.y * k};
    flashTimer = tuning.attractor.swirlMagnitude;
  });
}

void ShotDeflector::UpdateMark() {
  if (!(flashTimer > 0.0f)) {
    shapePointCount = kOutlinePoints;
    return;
  }
  const EnemyTuning& tuning = GetEnemyTuning();
  const float speed = GetObjectTuning().kills.explosionSpeed;
  const float g = tuning.attractor.pullNumerator;
  const float low = tuning.deflector.markLow;
  const float th = tuning.deflector.thrust;
  // The remainder makes the mark grow from 0 up to the cap and start over for as long as the flash
  // lasts.
  const float x = static_cast<float>(
      std::fmod(static_cast<double>(flashClock * speed), tuning.attractor.pushCap));
  Point2* mark = outline.data() + kOutlinePoints;
  mark[0] = Point2{g * x, low * x};
  mark[1] = Point2{g * x, speed * x};
  mark[2] = Point2{g * (1.0f + x), -speed * (1.0f + x)};
  mark[3] = Point2{g * (1.0f + x), speed * (1.0f + x)};
  mark[4] = Point2{th + g * x, -(g + speed * x)};
  mark[5] = Point2{th + g * x, g + speed * x};
  shapePointCount = kMarkedPoints;
}

void ShotDeflector::OnArenaEdge(const Point2& normal) {
  ReflectOffWall(*this, normal, GetObjectTuning().doubling);
}

void ShotDeflector::Kill(GameObject* killer, float /*damage*/) {
  KillEnemy(*this, killer, GetObjectTuning().kills.explosionSpeed);
}

}  // namespace starvane
