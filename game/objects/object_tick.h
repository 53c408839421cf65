// The common per-frame behaviour of every first-mode object: one tick (materialising,
// the kind's update, the motion step, the grid relink, the arena clamp, the contact
// with the ship) and one drawing (its own, the spawn-in ghosts, or its outline).
#pragma once

#include "game/core/title_data.h"

namespace starvane {

class GameObject;

void TickObject(GameObject& object);
void DrawObject(GameObject& object);

// The three colours of an outline segment.
struct OutlineColours {
  Colour outer;
  Colour inner;
  Colour core;
};
OutlineColours PlainColours(const Colour& colour);
OutlineColours GhostColours(const Colour& colour, float factor);
OutlineColours ShotColours(const Colour& colour);

// A point of a shape in the arena: rotated by (sine, cosine), scaled along the shape's
// own axes and moved to `centre`.
Point2 ShapePointToWorld(Point2 point, Point2 centre, float sine, float cosine, Point2 scale);

// Draws every segment of the object's shape, in table order.
void DrawShapeWalk(const GameObject& object, float sine, float cosine, Point2 scale,
                   const OutlineColours& colours);

}  // namespace starvane
