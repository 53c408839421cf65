// Empty entry points of the second game mode's drawing, until it is built.
#include "game/second_mode/entity_drawing.h"

namespace starvane {

void DrawShards() {}

void DrawEntities() {}

void DrawArenaBorder() {}

}  // namespace starvane
