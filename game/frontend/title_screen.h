// The title's name on screen: the logo of the main menu and its backdrops, and the title
// screen shown once at start-up, which fades out and gives way to the main menu.
#pragma once

#include "game/core/menu_input.h"

namespace starvane {

// Time spent on the title screen, in frame steps; advanced only by TitleScreenInput.
extern float TitleTimer;

// The title text with a four-way outline, and its second line; fades with the
// front-end timer.
void DrawTitleLogo();
// The title picture, the fixed line and strings 90 and 91, fading out as TitleTimer
// nears its end.
void DrawTitleScreen();
// Advances TitleTimer (START or A shortens the wait), opens the main menu once the time
// is up, and holds the menus' and stars' fades at 0 meanwhile.
void TitleScreenInput(MenuInput* input);

}  // namespace starvane
