// Empty entry points of the front end's drawing, until it is built.
#include "game/frontend/front_end_drawing.h"

namespace starvane {

void DrawFrontEnd() {}

void PaintCurrentScreen() {}

void DrawFrontEndOverlay() {}

}  // namespace starvane
