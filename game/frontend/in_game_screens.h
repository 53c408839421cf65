// The screens around a running game: the pause menu and its quit confirmation, the
// results of a game played to its end, and the wait for the achievement write with its
// retry screen.
#pragma once

#include "game/core/menu_input.h"

namespace starvane {

void ResumeMenuItem(MenuInput* input);
void ReturnToPauseMenu(MenuInput* input);
void ShowQuitConfirm(MenuInput* input);
void QuitGame(MenuInput* input);
void ShowAchievementWait(MenuInput* input);
void AchievementWaitInput(MenuInput* input);
void QueueAchievementsAndWait(MenuInput* input);

// Painters.
void DrawPauseMenu();
void DrawQuitConfirm();
void DrawResults();
void DrawAchievementWait();

}  // namespace starvane
