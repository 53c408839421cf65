// What every front-end screen has in common: the menu list with its band, full-width
// bands for headings and messages, and the main menu's backdrop. Everything goes into
// the front-end batch; list rows and bands fade with the front-end timer.
#pragma once

#include "game/core/title_data.h"

namespace starvane {

// A band from y0 down to y1: the band colour with highlight-coloured edges.
void DrawMenuRow(float y0, float y1);
// One full-width quad from y0 to y1 in `colour`.
void DrawStripQuad(float y0, float y1, const Colour& colour);
// The main menu's painter and the backdrop of the other front-end screens: a band and
// the title logo.
void DrawMainMenu();

// The two bands of the help and extras pages: the title band, and the panel band that
// ends a gap above the list drawn this frame.
void DrawPageBands();
// A screen's heading, centred, at the titles' scales.
void DrawScreenTitle(float y, const Colour& colour, const char* text);

// `colour` with all four components times t.
Colour FadedColour(const Colour& colour, float t);

}  // namespace starvane
