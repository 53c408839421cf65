/*
 * Brings up the display in a fixed order: device, shaders and vertex declaration, then textures,
 * stopping at the first step that fails. What is created goes into one file-wide record, which the
 * Use functions bind from and the texture getters read. The shader and texture steps fetch the
 * device through GetDevice, so CreateDisplay has to store it before they run.
 */
#include "game/display/render_resources.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "console/gfx/texture_loader.h"
#include "game/core/game_flow_state.h"
#include "game/core/startup_failure.h"
#include "game/display/display_device.h"
#include "game/display/vertex2d.h"
#include "kiln/base/game_path.h"

namespace starvane {
namespace {

// Raw pointers that nothing in this file releases; null marks what has not been made.
struct RenderResources {
  console::gfx::PixelShader* pixelShader = nullptr;
  console::gfx::VertexShader* sceneShader = nullptr;
  console::gfx::VertexShader* particleCompositeShader = nullptr;
  console::gfx::VertexShader* glowCompositeShader = nullptr;
  console::gfx::VertexDeclaration* declaration = nullptr;
  std::array<console::gfx::Texture*, kTextureCount> textures{};
};

RenderResources g_resources;

// Slots in the textures array, so they must match the order of the file list. The achievement
// textures take slots 2 to 13.
constexpr int32_t kLineTexture = 0;
constexpr int32_t kTitleTexture = 1;
constexpr int32_t kFirstAchievementTexture = 2;

// Binds the whole set on each call, though only the vertex shader differs between callers, so no
// caller depends on what was bound before.
void UseShaders(console::gfx::VertexShader* vertexShader) {
  console::gfx::Device* device = GetDevice();
  console::gfx::SetVertexDeclaration(device, g_resources.declaration);
  console::gfx::SetPixelShader(device, g_resources.pixelShader);
  console::gfx::SetVertexShader(device, vertexShader);
}

bool CreateShaders(const ShaderSources& sources) {
  console::gfx::Device* device = GetDevice();
  RenderResources& r = g_resources;
  r.pixelShader = console::gfx::CreatePixelShader(device, sources.pixel.c_str());
  if (r.pixelShader == nullptr) {
    ReportStartupFailure("The pixel shader could not be created; see the log for the reason.");
    return false;
  }
  // Pairs each source with the member it fills and the name used in its failure message, so one
  // loop serves all three.
  struct Wanted {
    const char* name;
    const std::string* source;
    console::gfx::VertexShader** shader;
  } const wanted[] = {
      {"scene", &sources.sceneVertex, &r.sceneShader},
      {"particle-composite", &sources.particleCompositeVertex, &r.particleCompositeShader},
      {"glow-composite", &sources.glowCompositeVertex, &r.glowCompositeShader},
  };
  for (const Wanted& w : wanted) {
    *w.shader = console::gfx::CreateVertexShader(device, w.source->c_str());
    if (*w.shader == nullptr) {
      ReportStartupFailure(fmt::format(
          "The {} vertex shader could not be created; see the log for the reason.", w.name));
      return false;
    }
  }
  r.declaration = console::gfx::CreateVertexDeclaration(device, kVertex2DElements.data());
  if (r.declaration == nullptr) {
    ReportStartupFailure("The vertex declaration could not be created.");
    return false;
  }
  return true;
}

bool LoadTextures(const std::array<std::string, kTextureCount>& files,
                  const std::filesystem::path& gameDataRoot) {
  for (int32_t i = 0; i < kTextureCount; ++i) {
    const std::optional<std::filesystem::path> path = kiln::ResolveGamePath(gameDataRoot, files[i]);
    // An unresolved path skips the load, and both kinds of failure share one report. The loader
    // signals failure with a negative result.
    if (!path || console::gfx::CreateTextureFromFile(GetDevice(), path->string().c_str(),
                                                     &g_resources.textures[i]) < 0) {
      HandleDiscReadError(kiln::GameFileName(gameDataRoot, files[i]));
      return false;
    }
  }
  return true;
}

}  // namespace

RenderResourceData BindRenderResourceData(const TitleData& data) {
  RenderResourceData d;
  d.mode = BindDisplayModeTuning(data);
  d.shaders.pixel = data.GetString("shaders.pixel");
  d.shaders.sceneVertex = data.GetString("shaders.scene_vertex");
  d.shaders.particleCompositeVertex = data.GetString("shaders.particle_composite_vertex");
  d.shaders.glowCompositeVertex = data.GetString("shaders.glow_composite_vertex");
  const std::vector<std::string> files = data.GetStrings("display.texture_files", kTextureCount);
  // The copy ends where the list ends, not where the array does, so it relies on the list holding
  // no more than the kTextureCount entries asked for.
  std::copy(files.begin(), files.end(), d.textureFiles.begin());
  return d;
}

bool CreateDisplay(const VideoModeInfo& video, const DisplayModeTuning& tuning) {
  const DisplaySetup setup = ChooseDisplayMode(video, tuning);
  SetDisplaySetup(setup);
  const console::gfx::PresentParameters parameters = BuildPresentParameters(setup.mode);
  console::gfx::Device* device = nullptr;
  const int32_t result = console::gfx::CreateDevice(0, 1, nullptr, 0, &parameters, &device);
  // Stored before the result is checked, so after a failure the stored device is whatever
  // CreateDevice left, null if it wrote nothing.
  SetDevice(device);
  if (result < 0) {
    // The cast makes a negative result print as its bit pattern: -1 gives FFFFFFFF, where the
    // signed value would give -0000001.
    ReportStartupFailure(fmt::format("The graphics device could not be created ({:08X}).",
                                     static_cast<uint32_t>(result)));
    return false;
  }
  return true;
}

bool InitRenderResources(const RenderResourceData& data, const VideoModeInfo& video,
                         const std::filesystem::path& gameDataRoot) {
  // Cleared first, so that after a failed set-up the getters return null for whatever was not
  // reached.
  g_resources = {};
  return CreateDisplay(video, data.mode) && CreateShaders(data.shaders) &&
         LoadTextures(data.textureFiles, gameDataRoot);
}

void UseSceneShaders() {
  UseShaders(g_resources.sceneShader);
}

void UseParticleCompositeShaders() {
  UseShaders(g_resources.particleCompositeShader);
}

void UseGlowCompositeShaders() {
  UseShaders(g_resources.glowCompositeShader);
}

console::gfx::Texture* LineTexture() {
  return g_resources.textures[kLineTexture];
}

console::gfx::Texture* TitleTexture() {
  return g_resources.textures[kTitleTexture];
}

console::gfx::Texture* AchievementTexture(int32_t index) {
  if (index < 0 || index >= kAchievementTextureCount) {
    return nullptr;
  }
  // Index 11, the highest let through, reads slot 13, the last of the array.
  return g_resources.textures[kFirstAchievementTexture + index];
}

}  // namespace starvane
