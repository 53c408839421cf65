/*
 * Turns the second mode's entities, shards and arena border into glowing lines. An entity's shape
 * is rotated, scaled and placed segment by segment, and each segment is drawn with two glow
 * colours and a core derived from the entity's colour. Materialising enemies go through the same
 * path twice, at different sizes and brightnesses. Drawing leaves the entities unchanged, but
 * DrawArenaBorder clears BombFlash once it has used it.
 */
#include "game/second_mode/entity_drawing.h"

#include <cmath>

#include "game/display/primitives.h"
#include "game/display/quad_batch.h"
#include "game/display/shape_outline.h"
#include "game/second_mode/craft.h"
#include "game/second_mode/entity_lists.h"
#include "game/second_mode/second_mode_tuning.h"
#include "game/second_mode/world_state.h"

namespace starvane {
namespace {

constexpr int kMaterialiseCopies = 2;
constexpr Colour kWhite{1.0f, 1.0f, 1.0f, 1.0f};

struct OutlineColours {
  Colour firstGlow;
  Colour secondGlow;
  Colour core;
};

// The glows scale the colour, while the core also adds coreWhite to each channel and so leans
// towards white. The alphas are passed core first, the reverse of the order of the fields they
// fill.
OutlineColours ColoursOf(const Entity& e, float coreAlpha, float secondGlowAlpha,
                         float firstGlowAlpha) {
  const EntityDrawTuning& k = GetSecondModeTuning().draw;
  const Colour& c = e.colour;
  return {
      .firstGlow = {k.glowGainA * c.r, k.glowGainA * c.g, k.glowGainA * c.b, firstGlowAlpha},
      .secondGlow = {k.glowGainB * c.r, k.glowGainB * c.g, k.glowGainB * c.b, secondGlowAlpha},
      .core = {std::fma(k.coreGain, c.r, k.coreWhite), std::fma(k.coreGain, c.g, k.coreWhite),
               std::fma(k.coreGain, c.b, k.coreWhite), coreAlpha},
  };
}

// Each segment of the shape, rotated by the entity's angle, scaled by k and placed at its
// position in the draw scale.
void DrawShape(const Entity& e, const Point2* points, int32_t count, float k,
               const OutlineColours& colours) {
  const float d = WorldDrawScale;
  const float c = static_cast<float>(std::cos(static_cast<double>(e.angle)));
  const float s = static_cast<float>(std::sin(static_cast<double>(e.angle)));
  const float x = d * e.position.x;
  const float y = d * e.position.y;
  // Rotates first, then scales, then moves, so the shape turns about its own origin. With k = 3
  // and the entity at x = 10, the point (2, 0) lands at x = 16 for an angle of 0.
  auto place = [&](const Point2& p) {
    return Point2{std::fma(k, std::fma(p.x, c, -(p.y * s)), x),
                  std::fma(k, std::fma(p.x, s, p.y * c), y)};
  };
  // Points are taken in pairs; an odd last point is left out rather than read past the end.
  for (int32_t i = 0; i + 1 < count; i += 2) {
    const Point2 p0 = place(points[i]);
    const Point2 p1 = place(points[i + 1]);
    DrawShapeOutline(p0.x, p0.y, p1.x, p1.y, colours.firstGlow, colours.secondGlow, colours.core);
  }
}

}  // namespace

void DrawEntity(Entity& e) {
  const Point2* points = nullptr;
  const int32_t count = e.GetShape(&points);
  if (count <= 0 || points == nullptr) {
    return;
  }
  const EntityDrawTuning& k = GetSecondModeTuning().draw;
  DrawShape(e, points, count, e.drawScale * WorldDrawScale,
            ColoursOf(e, 1.0f, k.coreWhite, k.glowGainA));
}

void DrawMaterialisingEntity(Entity& e) {
  const Point2* points = nullptr;
  const int32_t count = e.GetShape(&points);
  if (count <= 0 || points == nullptr) {
    return;
  }
  const EntityDrawTuning& k = GetSecondModeTuning().draw;
  // Wraps the progress so that the animation repeats. With a progress of 0.25 the copies have
  // phases 0.25 and 1.25; given a fold of 2, their brightnesses are 0.25 and 0.75, so one fades in
  // while the other fades out.
  const float progress = static_cast<float>(
      std::fmod(static_cast<double>(e.materialise), static_cast<double>(k.materialisePeriod)));
  for (int j = 0; j < kMaterialiseCopies; ++j) {
    const float phase = progress + static_cast<float>(j);
    const float brightness = phase < 1.0f ? phase : k.materialiseFold - phase;
    // The first glow's gain doubles as the size at phase 0, so changing that gain also resizes the
    // copies.
    const float size = std::fma(phase, k.materialiseGrowth, k.glowGainA);
    if (brightness < k.materialiseMinBright) {
      continue;
    }
    DrawShape(e, points, count, size * e.drawScale * WorldDrawScale,
              ColoursOf(e, brightness, brightness * k.coreWhite, brightness * k.glowGainA));
  }
}

void DrawEntities() {
  EntityLists& lists = GetEntityLists();
  for (Entity* e = lists.main.head; e != nullptr; e = e->next) {
    // Dead entities stay listed until a later pass removes them, and the craft, which shares this
    // list, is drawn last.
    if (e->flags & (FlagDead | FlagCraft)) {
      continue;
    }
    if (e->flags & FlagMaterialising) {
      DrawMaterialisingEntity(*e);
    } else {
      DrawEntity(*e);
    }
  }
  for (Entity* e = lists.shots.head; e != nullptr; e = e->next) {
    DrawEntity(*e);
  }
  if (lists.craft != nullptr && !(lists.craft->flags & FlagDead)) {
    DrawEntity(*lists.craft);
  }
}

void DrawShards() {
  const EntityDrawTuning& k = GetSecondModeTuning().draw;
  for (Entity* e = GetEntityLists().shards.head; e != nullptr; e = e->next) {
    Point2 half{e->velocity.x * k.shardStreakScale, e->velocity.y * k.shardStreakScale};
    float length = static_cast<float>(std::sqrt(std::fma(half.y, half.y, half.x * half.x)));
    // With a half vector of (0.3, 0.4) the length is 0.5, so it is stretched to (0.6, 0.8). This
    // also keeps the width's divisor below at 1 or more.
    if (length < 1.0f) {
      // At least one unit each way; a still shard has no direction and lies along +x.
      half = length == 0.0f ? Point2{1.0f, 0.0f} : Point2{half.x / length, half.y / length};
      length = 1.0f;
    }
    DrawGlowSegment(e->position, half, e->colour, k.shardStreakWidth / length, WorldDrawScale);
  }
}

void DrawArenaBorder() {
  const SecondModeTuning& t = GetSecondModeTuning();
  const EntityDrawTuning& k = t.draw;
  QuadBatch& batch = LineBatch();
  QuadBatchBeginSlot(batch);
  const float d = WorldDrawScale;
  const float left = d * t.world.arenaMinX;
  const float right = d * t.world.arenaMaxX;
  const float top = d * t.world.arenaMinY;
  const float bottom = d * t.world.arenaMaxY;
  auto sides = [&](float halfWidth, float extension, const Colour& colour) {
    DrawLine(left, top, right, top, halfWidth, extension, colour);
    DrawLine(right, top, right, bottom, halfWidth, extension, colour);
    DrawLine(right, bottom, left, bottom, halfWidth, extension, colour);
    DrawLine(left, bottom, left, top, halfWidth, extension, colour);
  };
  sides(k.borderGlowWidth, 1.0f, k.border);
  sides(k.borderCoreWidth, 0.0f, kWhite);
  // The flag is cleared at the end of this function, so each time it is set the quad appears in
  // one drawn border only.
  if (BombFlash != 0) {
    Vertex2D* v = QuadBatchReserveQuad(batch);
    const float lo = k.lineTexLow;
    const float hi = k.lineTexHigh;
    v[0] = {left, top, lo, lo, 1.0f, 1.0f, 1.0f, 1.0f};
    v[1] = {right, top, hi, lo, 1.0f, 1.0f, 1.0f, 1.0f};
    v[2] = {right, bottom, hi, hi, 1.0f, 1.0f, 1.0f, 1.0f};
    v[3] = {left, bottom, lo, hi, 1.0f, 1.0f, 1.0f, 1.0f};
  }
  QuadBatchFlushSlot(batch);
  BombFlash = 0;
}

}  // namespace starvane
