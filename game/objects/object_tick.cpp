/*
 * Advances and draws single objects. TickObject runs the spawn-in, then the object's own Update,
 * the move, the arena edge and finally contact with the ship. DrawObject leaves the work to the
 * object's own Draw or sends its outline through DrawShapeWalk, with colours from PlainColours, or
 * GhostColours while it spawns.
 */
#include "game/objects/object_tick.h"

#include <cmath>

#include "game/core/arena.h"
#include "game/core/float_ops.h"
#include "game/core/frame_step.h"
#include "game/display/shape_outline.h"
#include "game/objects/game_object.h"
#include "game/objects/object_tuning.h"
#include "game/objects/object_world.h"
#include "game/objects/player_ship.h"

namespace starvane {
namespace {

// Bits compared together in TickObject: contact needs kHostile and kIsActor set while kSpawning
// and kNoShipContact are clear.
constexpr uint32_t kContactMask = kHostile | kSpawning | kNoShipContact | kIsActor;

void TouchFirstLiveShip(GameObject& object) {
  PlayerShip* ship = FirstLivePlayer();
  if (ship == nullptr) {
    return;
  }
  float reach = object.radius + ship->radius;
  float dx = ship->position.x - object.position.x;
  float dy = ship->position.y - object.position.y;
  // Comparing squares avoids a square root. Outlying circles that just meet count as touching:
  // radii 10 and 6 touch at a distance of exactly 16.
  if (reach * reach >= dx * dx + dy * dy) {
    // Only the Actor constructor sets IsActor, which the contact test requires.
    ship->OnTouchEnemy(static_cast<Actor&>(object));
  }
}

void DrawSpawnIn(const GameObject& object) {
  const ObjectTuning& t = GetObjectTuning();
  float s = SinF(object.angle);
  float c = CosF(object.angle);
  for (int32_t i = 0; i < 2; ++i) {
    // The two ghosts run one unit apart. With a cycle length of 1 and doubling at 2, a phase of
    // 0.25 gives strengths 0.25 and 0.75, so one grows while the other shrinks.
    float p =
        static_cast<float>(std::fmod(static_cast<double>(object.spawnIn * t.tick.spawnCycleRate),
                                     t.tick.spawnCycleLength)) +
        static_cast<float>(i);
    float a = p < 1.0f ? p : t.doubling - p;
    float k = a * t.tick.ghostScaleSlope + t.tick.ghostScaleBase;
    // The strength also scales the alphas, so the faintest ghosts are left out.
    if (!(a < t.tick.ghostThreshold)) {
      DrawShapeWalk(object, s, c, Point2{object.scale.x * k, object.scale.y * k},
                    GhostColours(object.colour, a));
    }
  }
}

}  // namespace

void TickObject(GameObject& object) {
  const float step = GetFrameStep();
  if (object.Has(kSpawning)) {
    // With doubling at 2 and a step of 0.125, spawnIn rises by 0.25 a tick and gets from 0 to 1 in
    // four.
    object.spawnIn = std::fmaf(step, GetObjectTuning().doubling, object.spawnIn);
    if (object.spawnIn >= 1.0f) {
      object.flags &= ~kSpawning;
      object.spawnIn = 1.0f;
    }
  }
  // Tested again instead of using an else, so an object that finishes spawning gets its first
  // Update in the same tick.
  if (!object.Has(kSpawning)) {
    object.Update();
    object.position.x += object.velocity.x * step;
    object.position.y += object.velocity.y * step;
    if (object.Has(kWantsAfterMove)) {
      object.AfterMove();
    }
  }
  Point2 normal{0.0f, 0.0f};
  // Runs after the move, on the new position, and for spawning objects too.
  if (BoundsOffsetOfPoint(&object.position, &normal, object.radius)) {
    object.OnArenaEdge(normal);
  }
  if ((object.flags & kContactMask) == (kHostile | kIsActor)) {
    TouchFirstLiveShip(object);
  }
}

void DrawObject(GameObject& object) {
  // Comes before the shape and spawning tests, so an object with its own Draw needs no outline and
  // must handle its spawn-in look itself.
  if (object.Has(kOwnDraw)) {
    object.Draw();
    return;
  }
  if (object.shapePointCount <= 0 || object.shape == nullptr) {
    return;
  }
  if (object.Has(kSpawning)) {
    DrawSpawnIn(object);
    return;
  }
  DrawShapeWalk(object, SinF(object.angle), CosF(object.angle), object.scale,
                PlainColours(object.colour));
}

// Brightness enters the core's alpha twice: halving it quarters that alpha but only halves the
// other channels.
OutlineColours PlainColours(const Colour& c) {
  const ObjectTuning::Tick& t = GetObjectTuning().tick;
  float g = t.brightness;
  auto core = [&](float v) { return g * (v * t.coreGain + t.coreLift); };
  float inner = g * t.innerGain;
  float outer = g * t.outerGain;
  return OutlineColours{
      .outer = {outer * c.r, outer * c.g, outer * c.b, g * t.outerAlpha * c.a},
      .inner = {inner * c.r, inner * c.g, inner * c.b, g * t.outerGain * c.a},
      .core = {core(c.r), core(c.g), core(c.b), g * g * c.a},
  };
}

// `a` reaches only the alphas, so a ghost fades without changing its hue.
OutlineColours GhostColours(const Colour& c, float a) {
  const ObjectTuning::Tick& t = GetObjectTuning().tick;
  auto core = [&](float v) { return v * t.coreGain + t.ghostCoreLift; };
  return OutlineColours{
      .outer = {t.outerGain * c.r, t.outerGain * c.g, t.outerGain * c.b, a * t.outerAlpha * c.a},
      .inner = {t.innerGain * c.r, t.innerGain * c.g, t.innerGain * c.b, a * t.outerGain * c.a},
      .core = {core(c.r), core(c.g), core(c.b), a * t.brightness * c.a},
  };
}

OutlineColours ShotColours(const Colour& c) {
  const ObjectTuning::Tick& t = GetObjectTuning().tick;
  auto core = [&](float v) { return v * t.coreGain + t.ghostCoreLift; };
  return OutlineColours{
      .outer = {t.outerGain * c.r, t.outerGain * c.g, t.outerGain * c.b, t.shotOuterAlpha * c.a},
      .inner = {t.innerGain * c.r, t.innerGain * c.g, t.innerGain * c.b, t.shotInnerAlpha * c.a},
      .core = {core(c.r), core(c.g), core(c.b), t.brightness * c.a},
  };
}

// Scales along the shape's own axes, then rotates: point (1, 0) with s = 1, c = 0 and scale (2, 3)
// lands at (0, 2) from the centre.
Point2 ShapePointToWorld(Point2 p, Point2 centre, float s, float c, Point2 scale) {
  return Point2{
      std::fmaf(p.x * c, scale.x, std::fmaf(-(p.y * s), scale.y, centre.x)),
      std::fmaf(p.x * s, scale.x, std::fmaf(p.y * c, scale.y, centre.y)),
  };
}

void DrawShapeWalk(const GameObject& object, float s, float c, Point2 scale,
                   const OutlineColours& colours) {
  // Points 0 and 1 make one segment, 2 and 3 the next; nothing joins 1 to 2, and a leftover odd
  // point is ignored.
  for (int32_t k = 0; k + 1 < object.shapePointCount; k += 2) {
    Point2 a = ShapePointToWorld(object.shape[k], object.position, s, c, scale);
    Point2 b = ShapePointToWorld(object.shape[k + 1], object.position, s, c, scale);
    DrawObjectShape(a.x, a.y, b.x, b.y, colours.outer, colours.inner, colours.core);
  }
}

}  // namespace starvane
