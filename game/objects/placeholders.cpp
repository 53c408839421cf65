// Empty entry points of the first game mode's objects, until they are built.
#include "game/objects/object_drawing.h"

namespace starvane {

void DrawObjectLists() {}

}  // namespace starvane
