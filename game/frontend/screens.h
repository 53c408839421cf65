// The screens the game flow and the sign-in handling open.
#pragma once

#include <cstdint>

namespace starvane {

// The screen before the main menu; its input handler starts the attract mode.
void ShowTitleScreen();
// Opens the main menu and releases the claimed controller; a non-zero resetCursor puts
// the cursor on the first entry.
void ShowMainMenu(uint8_t resetCursor);
// Opens the pause menu; a non-zero resetCursor puts the cursor on the first entry.
void ShowPauseMenu(uint8_t resetCursor);
// Opens the end-of-game screen.
void ShowResultsScreen(uint8_t painterChoice);
// Clears the menu and installs the in-game HUD without items.
void ShowHudOnly();

}  // namespace starvane
