/*
 * Storage for the two HUD award flashes, both starting at 0.
 */
#include "game/frontend/hud_flash.h"

namespace starvane {

float LivesFlash = 0.0f;
float BombsFlash = 0.0f;

}  // namespace starvane
