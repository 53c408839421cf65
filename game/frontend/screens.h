// The screens the game flow, the sign-in handling and the menus open, and the handlers
// and painters of the front end outside a game. Every builder overwrites the one Menu.
#pragma once

#include <cstdint>

#include "game/core/menu_input.h"

namespace starvane {

// The screen before the main menu; its input handler starts the attract mode.
void ShowTitleScreen();
// Opens the main menu and releases the claimed controller; a non-zero resetCursor puts
// the cursor on the first entry, zero keeps the entry last used.
void ShowMainMenu(uint8_t resetCursor);
// Opens the pause menu; a non-zero resetCursor puts the cursor on the first entry.
void ShowPauseMenu(uint8_t resetCursor);
// Opens the results of a game played to its end, for the controller that played it.
void ShowResultsScreen();
// Clears the menu and installs the in-game HUD without items.
void ShowHudOnly();
// Choose a mode or go back; reopens on the last mode chosen.
void ShowModeSelect();
// Leave the title or not; opens on the refusal.
void ShowExitConfirm();

// Handlers of the main menu, the mode select and the exit confirmation.
void ReturnToMainMenu(MenuInput* input);
void PlayMenuItem(MenuInput* input);
void LeaderboardsMenuItem(MenuInput* input);
void ShowAchievements(MenuInput* input);
void EnterOptionsMenu(MenuInput* input);
void ExitMenuItem(MenuInput* input);
void SelectModeA(MenuInput* input);
void SelectModeB(MenuInput* input);
void ExitTitle(MenuInput* input);

// Painters.
void DrawModeSelect();
void DrawExitConfirm();
void DrawGameHud();

}  // namespace starvane
