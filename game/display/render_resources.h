// Start-up of the display: the video mode, DisplayMode and frame step, the graphics
// device, the Vertex2D declaration, one pixel and three vertex shaders, and the fourteen
// textures. Everything lives until the program ends.
#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "console/gfx/device.h"
#include "game/core/title_data.h"
#include "game/display/display_mode.h"

namespace starvane {

constexpr int32_t kAchievementTextureCount = 12;
constexpr int32_t kTextureCount = 2 + kAchievementTextureCount;

struct ShaderSources {
  std::string pixel;                    // colours each pixel from the texture and vertex colour
  std::string sceneVertex;              // places vertices through the view constants
  std::string particleCompositeVertex;  // the quarter-size glow laid over the screen
  std::string glowCompositeVertex;      // the half-size glow laid over the screen
};

struct RenderResourceData {
  DisplayModeTuning mode;
  ShaderSources shaders;
  // Paths under the game data folder, in loading order: the line texture, the title
  // texture, achievement textures 0 to 11.
  std::array<std::string, kTextureCount> textureFiles;
};
RenderResourceData BindRenderResourceData(const TitleData& data);

// Video mode, DisplayMode, frame step and device.
bool CreateDisplay(const VideoModeInfo& video, const DisplayModeTuning& tuning);

// The whole set-up. False after a failure has been reported (startup_failure.h): a device,
// shader or declaration that cannot be made, or a texture file that cannot be read
// (the textures before it stay loaded).
bool InitRenderResources(const RenderResourceData& data, const VideoModeInfo& video,
                         const std::filesystem::path& gameDataRoot);

// Each binds the Vertex2D declaration, the pixel shader and one vertex shader.
void UseSceneShaders();
void UseParticleCompositeShaders();
void UseGlowCompositeShaders();

// Null until loaded.
console::gfx::Texture* LineTexture();
console::gfx::Texture* TitleTexture();
// Null for an index outside 0 to 11.
console::gfx::Texture* AchievementTexture(int32_t index);

}  // namespace starvane
