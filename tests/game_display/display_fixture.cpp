/*
 * Builds a complete small display for rendering tests by running the display set-up on fixed
 * tunings and tiny textures written to a folder. SetUp activates the fixture's graphics system,
 * creates the resources on it, installs the tunings, names the main targets and textures, and then
 * empties the device's logs, so a test sees only its own drawing. The order matters, as each stage
 * uses what the one before it made. TearDown restores the render pass hooks and detaches the
 * graphics system.
 */
#include "tests/game_display/display_fixture.h"

#include <fmt/format.h>

#include "console/gfx/objects.h"
#include "game/core/camera.h"
#include "game/core/game_flow_state.h"
#include "game/display/display_startup.h"
#include "game/display/glow_targets.h"
#include "game/display/quad_batch.h"
#include "game/display/render_pass.h"
#include "kiln/gpu/image_file.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace starvane::testing {

DisplayModeTuning TestModeTuning() {
  DisplayModeTuning t;
  t.refresh50 = 50.0f;
  t.refresh60 = 60.0f;
  t.widthHD = 1280.0f;
  t.heightHD = 720.0f;
  t.widthSD = 640.0f;
  t.heightSD50 = 576.0f;
  t.heightSD60 = 480.0f;
  t.wideScaleY50 = 0.8f;
  t.wideScaleY60 = 0.75f;
  t.narrowScale = 0.45f;
  t.narrowScaleY50 = 0.55f;
  return t;
}

RenderResourceData TestResourceData() {
  RenderResourceData d;
  d.mode = TestModeTuning();
  d.shaders = {"pixel", "scene", "particle-composite", "glow-composite"};
  for (int i = 0; i < kTextureCount; ++i) {
    // Two-digit names, t00.png onwards. WriteTestTextures takes its file names from here, so the
    // set-up finds the files it wrote.
    d.textureFiles[i] = fmt::format("t{:02}.png", i);
  }
  return d;
}

ViewTuning TestViewTuning() {
  // Filled by position: if the struct's fields change order, these floats land in the wrong ones
  // without a compile error. The same goes for the two functions below.
  return {1.0f / 1280.0f, 1.0f / 720.0f, 1.0f, 0.5f, 0.25f, 0.25f, 0.125f};
}

PrimitiveTuning TestPrimitiveTuning() {
  return {0.0625f, 0.9375f, -0.5f, 2.0f, 6.0f, 3.0f, 0.25f, 0.5f};
}

OutlineTuning TestOutlineTuning() {
  return {0.0625f, 0.9375f, 1.5f, 8.0f, 4.0f, 2.0f, 11.0f, 6.0f};
}

// A failed write ends only this function, not the caller's. The count may be below kTextureCount,
// which leaves the later files absent, but not above it, as there are no names beyond that.
void WriteTestTextures(const std::filesystem::path& folder, int count) {
  for (int i = 0; i < count; ++i) {
    // A 2 by 2 RGBA image whose 16 bytes all hold i * 16: texture 3 is filled with 48. The cast
    // wraps, so texture 16 would be 0 again.
    const std::vector<uint8_t> rgba(2 * 2 * 4, static_cast<uint8_t>(i * 16));
    std::string error;
    ASSERT_TRUE(
        kiln::gpu::WritePngFile(folder / TestResourceData().textureFiles[i], 2, 2, rgba, &error))
        << error;
  }
}

namespace {

// The display set-up from either the bound data or the title data it is bound from.
template <typename Data>
bool MakeDisplayFrom(const Data& data, const VideoModeInfo& video,
                     const std::filesystem::path& gameDataRoot) {
#if defined(__SANITIZE_ADDRESS__)
  // Until the function returns, the leak checker ignores what is allocated on this thread, which
  // covers both the resources and the render targets.
  __lsan::ScopedDisabler keep;
#endif
  // The render targets are created only after the resources have loaded; on failure nothing
  // further is made.
  if (!InitRenderResources(data, video, gameDataRoot)) {
    return false;
  }
  CreateRenderTargets();
  return true;
}

}  // namespace

bool MakeDisplay(const RenderResourceData& data, const VideoModeInfo& video,
                 const std::filesystem::path& gameDataRoot) {
  return MakeDisplayFrom(data, video, gameDataRoot);
}

bool MakeDisplay(const TitleData& data, const VideoModeInfo& video,
                 const std::filesystem::path& gameDataRoot) {
  return MakeDisplayFrom(data, video, gameDataRoot);
}

void DisplayFixture::SetUp() {
  // Has to come first, because the set-up creates its objects on the active graphics system.
  kiln::gpu::SetActiveGraphicsSystem(&system_);
  WriteTestTextures(folder_.path(), kTextureCount);
  ASSERT_TRUE(MakeDisplay(TestResourceData(), VideoModeInfo{}, folder_.path()));
  SetViewTuning(TestViewTuning());
  SetPrimitiveTuning(TestPrimitiveTuning());
  SetOutlineTuning(TestOutlineTuning());
  GetCameraPoint() = {};
  GetGameFlowState() = {};
  RecordingDevice& d = device();
  // Names go by position: target 0 is the particle glow and target 1 the object glow. If they were
  // created in another order, the names in the log would be swapped.
  d.Name(d.renderTargets.at(0), "particle-glow");
  d.Name(d.renderTargets.at(1), "object-glow");
  d.Name(ParticleGlowTexture()->backend_id(), "particle-glow-texture");
  d.Name(ObjectGlowTexture()->backend_id(), "object-glow-texture");
  d.Name(LineTexture()->backend_id(), "line");
  d.Name(TitleTexture()->backend_id(), "title");
  ResetBatches();
  // Comes last, so the events and draws of the set-up do not count towards a test.
  d.events.clear();
  d.draws.clear();
}

void DisplayFixture::TearDown() {
  // A test may have installed its own hooks, which would otherwise stay in place for the next one.
  SetRenderPassHooks(TitleRenderPassHooks());
  kiln::gpu::SetActiveGraphicsSystem(nullptr);
}

}  // namespace starvane::testing
