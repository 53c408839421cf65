/*
 * Holds one shared step, 0 until SetFrameStep stores another value.
 */
#include "game/core/frame_step.h"

namespace starvane {
namespace {

float g_frameStep = 0.0f;

}  // namespace

float GetFrameStep() {
  return g_frameStep;
}

void SetFrameStep(float step) {
  g_frameStep = step;
}

}  // namespace starvane
