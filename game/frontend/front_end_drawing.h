// What the render pass draws of the front end: the current menu, its screen painter and
// the overlays.
#pragma once

namespace starvane {

// The current menu's items, into the front-end batch whose slot the render pass opened.
void DrawFrontEnd();
// Calls the current menu's screen painter, if it has one, with the front-end batch open.
void PaintCurrentScreen();
// Shows newly earned achievements with their textures, in screen coordinates.
void DrawFrontEndOverlay();

}  // namespace starvane
