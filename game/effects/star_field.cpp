/*
 * Keeps a table of stars and moves, ages and draws them in one pass per draw. Movement comes from
 * how far the camera has gone since the last draw, so lastCamera, the star positions and the fade
 * carry over from one draw to the next. The tuning must be set before ResetStarField, which
 * scatters the stars over its ranges.
 */
#include "game/effects/star_field.h"

#include <cmath>

#include <fmt/format.h>

#include "console/gfx/device.h"
#include "game/core/camera.h"
#include "game/core/frame_step.h"
#include "game/core/random.h"
#include "game/core/startup_failure.h"
#include "game/core/title_image.h"
#include "game/display/blend_words.h"
#include "game/display/display_device.h"
#include "game/display/primitives.h"
#include "game/display/quad_batch.h"
#include "game/display/view_constants.h"
#include "game/effects/background_drawing.h"
#include "game/effects/effects.h"
#include "game/effects/effects_tuning.h"

namespace starvane {
namespace {

StarFieldTuning tuning;
std::array<Star, kStarCount> stars{};
Point2 lastCamera{0.0f, 0.0f};
float fade = 0.0f;

// One parallax step of one axis, wrapped at most once each way.
float Drift(float position, float depth, float movement, float wrap) {
  float p = std::fma(depth, movement, position);
  if (p < 0.0f) {
    p += wrap;
  }
  // A tiny negative p plus wrap can round to wrap itself, and this second test brings it back to
  // 0. With a wrap of 1000, position 5, depth 0.5 and movement -20 give -5, then 995.
  if (p - wrap >= 0.0f) {
    p -= wrap;
  }
  return p;
}

}  // namespace

void SetStarFieldTuning(const StarFieldTuning& value) {
  tuning = value;
}

std::array<Star, kStarCount>& Stars() {
  return stars;
}

float StarFieldFade() {
  return fade;
}

void SetStarFieldFade(float value) {
  fade = value;
}

void ResetStarField() {
  lastCamera = {0.0f, 0.0f};
  for (Star& star : stars) {
    star.x = RandomFloat(tuning.rangeX);
    star.y = RandomFloat(tuning.rangeY);
    const float r = RandomFloat(1.0f);
    star.depth = r * (r * r);
    star.twinkle = RandomFloat(tuning.twinkleRange);
  }
}

void InitStarField() {
  try {
    // A throw from the binding comes before anything is stored, so the earlier tuning and stars
    // stand after a failure.
    SetStarFieldTuning(BindStarFieldTuning(GetTitleData()));
  } catch (const TitleDataError& error) {
    ReportStartupFailure(
        fmt::format("The star field's title data cannot be used: {}", error.what()));
    return;
  }
  ResetStarField();
}

void DrawStarField() {
  const CameraPoint& camera = GetCameraPoint();
  const float px = (camera.x - lastCamera.x) * tuning.parallax;
  const float py = (camera.y - lastCamera.y) * tuning.parallax;
  lastCamera = {camera.x, camera.y};
  console::gfx::SetBlendState(GetDevice(), 0, kBlendAlphaAdd);
  SetScreenConstants();
  const float raised = fade + tuning.fadeStep;
  fade = raised <= 1.0f ? raised : tuning.fadeCap;
  QuadBatch& batch = StarBatch();
  QuadBatchBeginSlot(batch);
  const float frameStep = GetFrameStep();
  for (Star& star : stars) {
    star.twinkle -= frameStep;
    star.x = Drift(star.x, star.depth, px, tuning.wrapX);
    star.y = Drift(star.y, star.depth, py, tuning.wrapY);
    if (star.twinkle <= 0.0f) {
      star.twinkle = RandomFloat(tuning.twinkleRange);
    }
    float c = std::fma(star.depth, tuning.depthBright, tuning.baseBright);
    // The brightness shifts by the signed distance from twinkleCentre: with a centre of 0.25 and a
    // gain of 2, a twinkle of 0.45 adds 0.4 and one of 0.05 takes 0.4 away.
    if (star.twinkle < tuning.baseBright) {
      c = std::fma(star.twinkle - tuning.twinkleCentre, tuning.twinkleGain, c);
    }
    const float h = star.depth + tuning.sizeBase;
    const Colour colour{c, c, c, fade};
    // Two sprites cross at the star, each reaching h to both sides. h grows with depth, so the
    // stars that drift fastest are also the largest.
    DrawSprite(star.x - h, star.y, star.x + h, star.y, colour);
    DrawSprite(star.x, star.y - h, star.x, star.y + h, colour);
  }
  // Flushed while the screen constants are still set.
  QuadBatchFlushSlot(batch);
  SetWorldConstants();
}

}  // namespace starvane
