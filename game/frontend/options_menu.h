// The options, reached from the main menu and the pause menu: the claimed controller's
// control scheme and volumes, the help page and the extras pages, and on leaving, the
// save of changed settings with its wait and retry screen.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/core/menu_input.h"

namespace starvane {

// Set by every option handler that acts; cleared when the options menu is entered, kept
// through a save so a retry saves again.
uint8_t& SettingsChanged();

// A non-zero resetCursor puts the cursor on the first entry.
void ShowOptionsMenu(uint8_t resetCursor);

// Screens and handlers.
void ReturnToOptionsMenu(MenuInput* input);
void ShowHelpScreen(MenuInput* input);
void ShowExtrasPage(MenuInput* input);
void ShowExtrasPage2(MenuInput* input);
void ShowControlOptions(MenuInput* input);
void ShowSoundOptions(MenuInput* input);
void LeaveOptionsMenu(MenuInput* input);
void ShowSaveWait(MenuInput* input);
void SaveWaitInput(MenuInput* input);

// Option items: left and right change the claimed controller's settings.
void ToggleMoveOption(MenuInput* input);
void ToggleAimOption(MenuInput* input);
void ToggleBombOption(MenuInput* input);
void AdjustEffectsVolume(MenuInput* input);
void AdjustMusicVolume(MenuInput* input);

// Their labels, written into (buffer, size), always terminated.
void MoveOptionLabel(char* buffer, size_t size);
void AimOptionLabel(char* buffer, size_t size);
void BombOptionLabel(char* buffer, size_t size);
void EffectsVolumeLabel(char* buffer, size_t size);
void MusicVolumeLabel(char* buffer, size_t size);

// Painters.
void DrawOptionsInGame();
void DrawOptionsFrontEnd();
void DrawControlOptions();
void DrawSoundOptions();
void DrawSaveWait();
void DrawOptionsTitle();
void DrawControlOptionsTitle();
void DrawSoundOptionsTitle();
void DrawHelpPage();
void DrawExtrasPage1();
void DrawExtrasPage2();

}  // namespace starvane
