// Scripted sound scenes, played through the game's sound interface one video frame at a
// time (call before TitleSound::Frame): the front end with the title press, cursor moves
// and choices, and the busiest first-mode scene the game makes (every loop up, volleys,
// kills, sparks, spawns, awards and a bomb, then a pause).
#pragma once

#include <cstdint>

namespace starvane::sound::test {

inline constexpr uint32_t kFrontEndFrames = 600;   // ten seconds
inline constexpr uint32_t kBusySceneFrames = 480;  // eight seconds
inline constexpr uint32_t kBusyScenePauseFrame = 420;

void FrontEndFrame(uint32_t frame);
void BusySceneFrame(uint32_t frame);

}  // namespace starvane::sound::test
