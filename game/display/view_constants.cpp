/*
 * Places vertices by writing a scale and an offset straight into the device's vertex constants.
 * The setters without a camera pass fixed offsets of zero, while the world and glow setters share
 * one camera calculation and differ only in scale and centre. Each call overwrites the setting
 * before it, so the last one made before a draw counts.
 */
#include "game/display/view_constants.h"

#include <cmath>

#include "game/core/camera.h"
#include "game/display/display_device.h"
#include "game/display/display_mode.h"

namespace starvane {
namespace {

ViewTuning g_tuning;

// Constants 0 to 3 are one dirty group of the device.
constexpr uint32_t kDirtyGroupZero = 1;

void WriteConstants(float offsetX, float offsetY, float scaleX, float scaleY) {
  console::gfx::Device* device = GetDevice();
  float(&c)[console::gfx::kVertexConstantCount][4] = device->vertex_constants;
  c[0][0] = offsetX;
  c[0][1] = offsetY;
  c[0][2] = 0.0f;
  c[0][3] = 0.0f;
  c[1][0] = scaleX;
  c[1][1] = scaleY;
  c[1][2] = 0.0f;
  c[1][3] = 1.0f;
  // The array is written directly, so the group has to be marked as changed here; the OR keeps
  // marks already set for other groups.
  device->vertex_constants_dirty |= kDirtyGroupZero;
}

void WriteCameraView(float scale, float centre) {
  const DisplayMode& mode = GetDisplayMode();
  const float sx = mode.viewScaleX * scale;
  const float sy = mode.viewScaleY * scale;
  const CameraPoint& camera = GetCameraPoint();
  // A world point p lands at (p + camera) * s + size * centre. With camera x 10, sx 2, width 1280
  // and centre 0.5 the offset is 660, so world x -10 lands on pixel 640. On a half-size target a
  // centre of 0.25 is the middle, because the size is still the back buffer's.
  WriteConstants(std::fma(camera.x, sx, mode.width * centre),
                 std::fma(camera.y, sy, mode.height * centre), sx, sy);
}

}  // namespace

ViewTuning BindViewTuning(const TitleData& data) {
  ViewTuning t;
  t.screenScaleX = data.GetFloat("view.screen_scale_x");
  t.screenScaleY = data.GetFloat("view.screen_scale_y");
  t.worldScale = data.GetFloat("view.world_scale");
  t.objectGlowScale = data.GetFloat("view.object_glow_scale");
  t.particleGlowScale = data.GetFloat("view.particle_glow_scale");
  t.objectGlowCentre = data.GetFloat("view.object_glow_centre");
  t.particleGlowCentre = data.GetFloat("view.particle_glow_centre");
  return t;
}

void SetViewTuning(const ViewTuning& tuning) {
  g_tuning = tuning;
}

void SetScreenConstants() {
  const DisplayMode& mode = GetDisplayMode();
  // Scaling by the mode's size keeps the layout in proportion: at a scale of 0.001, x 500 lands on
  // pixel 640 of 1280 and on pixel 960 of 1920.
  WriteConstants(0.0f, 0.0f, mode.width * g_tuning.screenScaleX,
                 mode.height * g_tuning.screenScaleY);
}

void SetIdentityConstants() {
  WriteConstants(0.0f, 0.0f, 1.0f, 1.0f);
}

void SetWorldConstants() {
  WriteCameraView(g_tuning.worldScale, 0.5f);
}

void SetObjectGlowConstants() {
  WriteCameraView(g_tuning.objectGlowScale, g_tuning.objectGlowCentre);
}

void SetParticleGlowConstants() {
  WriteCameraView(g_tuning.particleGlowScale, g_tuning.particleGlowCentre);
}

}  // namespace starvane
