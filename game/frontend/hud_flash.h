// The HUD's award flashes: the first mode sets one to 1.0 when it awards a life or a
// bomb; the HUD decays them each frame it draws. Main thread only.
#pragma once

namespace starvane {

extern float LivesFlash;
extern float BombsFlash;

}  // namespace starvane
