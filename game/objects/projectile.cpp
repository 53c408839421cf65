/*
 * Carries the ship's shots from firing to impact and finds the shot that most threatens a point. A
 * shot joins the projectile list and the shot grid when made, and AfterMove refreshes its grid
 * cell. CollideProjectiles walks the list to test each live shot's last move against the object
 * grid, while FindThreateningShot searches the shot grid. Both skip shots already marked dead by a
 * hit or the wall; the destructor takes a shot out of the list and the grid.
 */
#include "game/objects/projectile.h"

#include <cmath>

#include "game/core/float_ops.h"
#include "game/core/frame_step.h"
#include "game/effects/particle_emitters.h"
#include "game/objects/evasion.h"
#include "game/objects/object_tick.h"
#include "game/objects/object_tuning.h"
#include "game/objects/object_world.h"
#include "sound/engine/sound_system.h"

namespace starvane {
namespace {

constexpr int32_t kShotPoints = 6;
constexpr int32_t kWallSparkCount = 3;
constexpr int32_t kWallBurstCue = 34;
constexpr float kShotDamage = 1.0f;

// The first hostile actor, not the shot's owner, whose circle the shot's path of this
// frame crosses; `contact` gets the closest point of the path to it.
Actor* FirstTargetOnPath(Projectile& shot, Point2* contact) {
  const float step = GetFrameStep();
  Point2 path{shot.velocity.x * step, shot.velocity.y * step};
  float length = std::sqrt(path.x * path.x + path.y * path.y);
  // A still shot sweeps nothing: it is tested at its point.
  Point2 unit = length > 0.0f ? Point2{path.x / length, path.y / length} : Point2{0.0f, 0.0f};
  // The shot has already moved, so the sweep starts one step back and runs up to its present
  // position.
  Point2 start{shot.position.x - path.x, shot.position.y - path.y};
  float half = length + shot.radius * GetObjectTuning().doubling;
  Actor* hit = nullptr;
  GetObjectWorld().objectGrid().ForEachInBox<Actor>(start, half, [&](Actor& target) {
    // The mask lets through hostile actors that are neither spawning nor dead. The grid's order
    // decides which one is found first, not the distance along the path.
    if (hit != nullptr || (target.flags & (kSpawning | kHostile | kDead)) != kHostile ||
        &target == shot.reference) {
      return;
    }
    float t = (target.position.x - start.x) * unit.x + (target.position.y - start.y) * unit.y;
    // Clamps the closest point to the swept piece. For a move from (0, 0) to (10, 0) and a target
    // at (4, 3), t is 4 and the gap is 3, so radii adding up to more than 3 hit; a target at (13,
    // 0) is measured from (10, 0).
    if (t >= length) {
      t = length;
    } else if (t <= 0.0f) {
      t = 0.0f;
    }
    Point2 q{start.x + unit.x * t, start.y + unit.y * t};
    float reach = target.radius + shot.radius;
    float dx = q.x - target.position.x;
    float dy = q.y - target.position.y;
    if (reach * reach > dx * dx + dy * dy) {
      hit = &target;
      *contact = q;
    }
  });
  return hit;
}

}  // namespace

Projectile::Projectile(Point2 position_, Point2 baseVelocity, float angle_, float speedFactor,
                       int32_t variant_)
    : GameObject(position_, kTypeProjectile), variant(variant_) {
  ObjectWorld& world = GetObjectWorld();
  const ObjectTuning::Shot& t = GetObjectTuning().shot;
  world.list(ListId::kProjectiles).Append(projectileNode);
  gridPush = t.gridPush;
  angle = angle_;
  radius = t.radius;
  scale = Point2{t.scale, t.scale};
  flags |= kShot | kOwnDraw | kWantsAfterMove;
  float c = CosF(angle);
  float s = SinF(angle);
  // The cast turns negative variants into large numbers, so one comparison rejects them too.
  bool volley = static_cast<uint32_t>(variant) <= 2;
  if (volley) {
    float speed = t.speedScale * speedFactor;
    velocity = Point2{std::fmaf(c, speed, baseVelocity.x), std::fmaf(s, speed, baseVelocity.y)};
  }
  switch (variant) {
    case 0:
      colour = Colour{1.0f, t.green, t.blue, 1.0f};
      break;
    case 1:
      colour = Colour{t.variant1Red, t.variant1Green, t.blue, 1.0f};
      pullFactor = t.pullVariant1;
      gridPush = t.gridPushVariant1;
      break;
    case 2:
      colour = Colour{1.0f, t.green, t.blue, 1.0f};
      pullFactor = t.pullVariant2;
      break;
    default:
      colour = Colour{1.0f, 1.0f, 1.0f, 1.0f};
      break;
  }
  // Comes before the Relink, so the grid files the shot under its muzzle position.
  position.x += c * t.muzzleDistance;
  position.y += s * t.muzzleDistance;
  world.shotGrid().Relink(gridLink, position);
  shapePointCount = kShotPoints;
  shape = t.shape.data();
}

Projectile::~Projectile() {
  gridLink.node.Unlink();
  gridLink.cellIndex = -1;
  projectileNode.Unlink();
}

void Projectile::Draw() {
  DrawShapeWalk(*this, SinF(angle), CosF(angle), scale, ShotColours(colour));
}

void Projectile::Update() {
  angle += spin;
  age += GetFrameStep();
}

void Projectile::AfterMove() {
  // A shot left in its old cell could be missed by FindThreateningShot.
  GetObjectWorld().shotGrid().Relink(gridLink, position);
}

void Projectile::OnArenaEdge(const Point2& /*normal*/) {
  const ObjectTuning::Shot& t = GetObjectTuning().shot;
  const float step = GetFrameStep();
  Point2 base{velocity.x * step * t.sparkVelocityScale, velocity.y * step * t.sparkVelocityScale};
  SpawnParticleBurst(&position, &base, kWallSparkCount, t.sparkSpeed,
                     std::fmaf(colour.r, t.sparkGain, t.sparkLift),
                     std::fmaf(colour.g, t.sparkGain, t.sparkLift),
                     std::fmaf(colour.b, t.sparkGain, t.sparkLift));
  SetDead();
  PlayPrimaryCue(kWallBurstCue);
}

void Projectile::OnHit(GameObject* other, float /*damage*/) {
  if (other != nullptr && other->typeId == kTypePairedDrone) {
    return;
  }
  SetDead();
}

void CollideProjectiles() {
  GetObjectWorld().list(ListId::kProjectiles).ForEach<Projectile>([](Projectile& shot) {
    if (shot.Has(kDead)) {
      return;
    }
    Point2 contact;
    Actor* target = FirstTargetOnPath(shot, &contact);
    if (target == nullptr) {
      return;
    }
    // Moved first so that both hit handlers find the shot where it struck; one that survives, as
    // it can after a paired drone, flies on from here.
    shot.position = contact;
    target->OnHit(&shot, kShotDamage);
    shot.OnHit(target, kShotDamage);
  });
}

Projectile* FindThreateningShot(const Point2* point) {
  const ObjectTuning::Shot& t = GetObjectTuning().shot;
  Projectile* best = nullptr;
  float bestScore = 0.0f;
  GetObjectWorld().shotGrid().ForEachInBox<Projectile>(*point, t.threatBox, [&](Projectile& shot) {
    if (shot.Has(kDead)) {
      return;
    }
    // Runs from the shot to the point, so the cosine below is 1 for a shot flying straight at it,
    // 0 side-on and -1 for one flying away: a velocity of (2, 0) and an offset of (3, 0) give 1.
    Point2 d{point->x - shot.position.x, point->y - shot.position.y};
    float d2 = d.x * d.x + d.y * d.y;
    if (d2 > t.threatRangeSquared) {
      return;
    }
    // A shot on the point, or a still one, has no direction: it counts as side-on.
    float speed = std::sqrt(shot.velocity.x * shot.velocity.x + shot.velocity.y * shot.velocity.y);
    float distance = std::sqrt(d2);
    float cosine = 0.0f;
    if (speed > 0.0f && distance > 0.0f) {
      cosine = (shot.velocity.x / speed) * (d.x / distance) +
               (shot.velocity.y / speed) * (d.y / distance);
    }
    float score = ShotThreatScore(d2, cosine, t.threatHeadingWeight);
    // A lower score is a greater threat. The null test takes in the first shot whatever its score,
    // and on a tie the earlier one stays.
    if (best == nullptr || score < bestScore) {
      best = &shot;
      bestScore = score;
    }
  });
  return best;
}

}  // namespace starvane
