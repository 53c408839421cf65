/*
 * Turns an object that died into drawable remains that live on a timer of their own. The
 * constructors copy what they need from the victim or source, so neither object looks back at it
 * later. Each Update takes one frame step off the life, marks the object dead when it runs out,
 * and derives colour from the life that is left. Both objects join a world list when built and
 * must leave it when destroyed.
 */
#include "game/objects/shatter.h"

#include <cmath>

#include "game/core/arena.h"
#include "game/core/float_ops.h"
#include "game/core/frame_step.h"
#include "game/core/random.h"
#include "game/display/shape_outline.h"
#include "game/objects/object_tick.h"
#include "game/objects/object_tuning.h"
#include "game/objects/object_world.h"

namespace starvane {
namespace {

// The counter must exceed this, so the outline toggles on every fifth update.
constexpr int32_t kMarkerBlinkUpdates = 4;

// The unit vector of `v`; a vector of length 0 has no direction and gives (0, 0).
Point2 NormaliseOrZero(Point2 v) {
  float length = std::sqrt(v.x * v.x + v.y * v.y);
  if (!(length > 0.0f)) {
    return Point2{0.0f, 0.0f};
  }
  return Point2{v.x / length, v.y / length};
}

float Clamp01(float value) {
  const ObjectTuning& t = GetObjectTuning();
  return ClampBelow(ClampAbove(value, 0.0f, t.clampLow), 1.0f, t.clampHigh);
}

}  // namespace

ShatterEffect::ShatterEffect(const GameObject& victim, Point2 killer, Point2 killerVelocity)
    : GameObject(victim.position, kTypeShatterEffect), baseColour(victim.colour) {
  ObjectWorld& world = GetObjectWorld();
  const ObjectTuning::Shatter& t = GetObjectTuning().shatter;
  // The node joins the list before the early return below, so an effect without pieces is listed
  // too until it is destroyed.
  world.list(ListId::kShatters).Append(shatterNode);
  velocity = victim.velocity;
  angle = victim.angle;
  scale = victim.scale;
  colour = victim.colour;
  flags |= kOwnDraw | kShatterFlag | kNoShipContact;
  // Shape points are read in pairs, one pair per line segment: 34 points give 17 pieces, and an
  // odd last point is dropped.
  int32_t count =
      victim.shape != nullptr && victim.shapePointCount > 0 ? victim.shapePointCount / 2 : 0;
  if (count > 0) {
    segments = world.MakeArray<ShatterSegment>(static_cast<size_t>(count));
  }
  if (segments == nullptr) {
    SetDead();
    return;
  }
  segmentCount = count;

  const float step = GetFrameStep();
  const Point2 p = victim.position;
  const Point2 v = victim.velocity;
  float rv = victim.radius;
  // Points from the victim toward the killer, corrected against the killer's motion over a step
  // and scaled by the victim's radius. Only the direction is used; the impact point then lies a
  // fixed share of the radius along it.
  Point2 u{t.aim * (killer.x - p.x) - rv * step * killerVelocity.x,
           t.aim * (killer.y - p.y) - rv * step * killerVelocity.y};
  Point2 impactDirection = NormaliseOrZero(u);
  float reach = rv * t.midFraction;
  Point2 impact{p.x + impactDirection.x * reach, p.y + impactDirection.y * reach};
  float s = SinF(victim.angle);
  float c = CosF(victim.angle);
  for (int32_t k = 0; k < count; ++k) {
    Point2 w0 = ShapePointToWorld(victim.shape[2 * k], p, s, c, victim.scale);
    Point2 w1 = ShapePointToWorld(victim.shape[2 * k + 1], p, s, c, victim.scale);
    Point2 d{w1.x - w0.x, w1.y - w0.y};
    ShatterSegment& piece = segments[k];
    piece.x = w0.x + d.x * t.midFraction;
    piece.y = w0.y + d.y * t.midFraction;
    Point2 kick;
    RandomVector2(&kick, t.kick);
    Point2 e = NormaliseOrZero(Point2{piece.x - impact.x + kick.x, piece.y - impact.y + kick.y});
    // Piece velocities are per frame, so the victim's and killer's velocities are multiplied by
    // the frame step here and Update adds them without it. The vector e has length 1 or 0, so the
    // burst itself adds at most one unit per frame.
    piece.vx = v.x * step + e.x + t.glowCore * killerVelocity.x * step;
    piece.vy = v.y * step + e.y + t.glowCore * killerVelocity.y * step;
    piece.angle = Atan2F(d.y, d.x);
    // The cross product makes pieces on either side of the impact line spin opposite ways. For an
    // impact direction of (1, 0), a piece leaving along (0, 1) gets +t.spin, one leaving along (0,
    // -1) gets -t.spin, and one leaving along the line gets none.
    piece.spin = (impactDirection.x * e.y - impactDirection.y * e.x) * t.spin;
    piece.halfLength = std::sqrt(d.x * d.x + d.y * d.y) * t.midFraction;
  }
}

ShatterEffect::~ShatterEffect() {
  delete[] segments;
  shatterNode.Unlink();
}

void ShatterEffect::Update() {
  const ObjectTuning::Shatter& t = GetObjectTuning().shatter;
  life -= GetFrameStep();
  if (life <= 0.0f) {
    SetDead();
  }
  for (int32_t k = 0; k < segmentCount; ++k) {
    ShatterSegment& piece = segments[k];
    piece.x += piece.vx;
    piece.y += piece.vy;
    piece.vx *= t.drag;
    piece.vy *= t.drag;
    piece.angle += piece.spin;
    Point2 centre{piece.x, piece.y};
    Point2 normal{0.0f, 0.0f};
    if (BoundsOffsetOfRect(&centre, &normal)) {
      piece.x = centre.x;
      piece.y = centre.y;
      // Removes the part of the velocity along the normal t.bounce times over: a factor of 2 would
      // mirror it, a factor of 1 would only stop it.
      float along = (piece.vx * normal.x + piece.vy * normal.y) * t.bounce;
      piece.vx -= along * normal.x;
      piece.vy -= along * normal.y;
    }
  }
  float alpha = Clamp01(life * t.fade);
  float white = Clamp01(life * t.flash - t.bounce);
  // Built from baseColour and not from the current colour, so the added white does not pile up
  // from one update to the next.
  colour = Colour{baseColour.r + white, baseColour.g + white, baseColour.b + white, alpha};
}

void ShatterEffect::Draw() {
  const ObjectTuning& tuning = GetObjectTuning();
  const ObjectTuning::Shatter& t = tuning.shatter;
  const Colour& c = colour;
  Colour first{c.r * t.glowCore, c.g * t.glowCore, c.b * t.glowCore,
               c.a * tuning.ship.bombThreshold};
  Colour second{c.r * t.glowMid, c.g * t.glowMid, c.b * t.glowMid, c.a * t.glowCore};
  Colour third{c.r * t.fade + t.glowLift, c.g * t.fade + t.glowLift, c.b * t.fade + t.glowLift,
               c.a * tuning.kills.multiplierTextTime};
  for (int32_t k = 0; k < segmentCount; ++k) {
    const ShatterSegment& piece = segments[k];
    // The line shrinks about its centre as life runs down: at life 0.25 a halfLength of 8 reaches
    // 2 to each side.
    float h = life * piece.halfLength;
    Point2 e{CosF(piece.angle) * h, SinF(piece.angle) * h};
    DrawObjectShape(piece.x + e.x, piece.y + e.y, piece.x - e.x, piece.y - e.y, first, second,
                    third);
  }
}

KillerMarker::KillerMarker(const GameObject& source)
    : GameObject(source.position, kTypeKillerMarker), baseColour(source.colour) {
  GetObjectWorld().list(ListId::kKillerMarkers).Append(markerNode);
  angle = source.angle;
  scale = source.scale;
  colour = source.colour;
  flags |= kMarkerFlag | kNoShipContact;
  if (source.shapePointCount > 0 && source.shape != nullptr) {
    // The marker owns its copy of the outline, so the source's points are not needed after this.
    // If there is no room, the pointer and count stay null and 0, and the blink below has nothing
    // to show.
    shapeCopy = GetObjectWorld().MakeArray<Point2>(static_cast<size_t>(source.shapePointCount));
    if (shapeCopy != nullptr) {
      std::copy(source.shape, source.shape + source.shapePointCount, shapeCopy);
      shapeCopyCount = source.shapePointCount;
    }
  }
}

KillerMarker::~KillerMarker() {
  delete[] shapeCopy;
  markerNode.Unlink();
}

void KillerMarker::Update() {
  life -= GetFrameStep();
  if (life <= 0.0f) {
    SetDead();
  }
  float m = Clamp01(life * GetObjectTuning().shatter.markerFade);
  // Only red, green and blue are scaled, so the marker darkens while its alpha stays as it was.
  colour = Colour{baseColour.r * m, baseColour.g * m, baseColour.b * m, baseColour.a};
  ++blinkCounter;
  if (blinkCounter > kMarkerBlinkUpdates) {
    blinkCounter = 0;
    if (shape == nullptr) {
      shape = shapeCopy;
      shapePointCount = shapeCopyCount;
    } else {
      shape = nullptr;
      shapePointCount = 0;
    }
  }
}

}  // namespace starvane
