/*
 * Moves the one shared camera point a step per call. UpdateCamera picks between three courses:
 * ease towards the scaled ship position, hold still, or glide back to (0, 0) under a timer that
 * ramps the speed up. The timer restarts only on frames that follow a ship, so each glide begins
 * slowly.
 */
#include "game/core/frame_step.h"
#include "game/core/camera.h"

#include "game/core/game_flow_state.h"

namespace starvane {
namespace {

CameraTuning tuning;
CameraPoint camera;
float returnTimer = 0.0f;

}  // namespace

CameraPoint& GetCameraPoint() {
  return camera;
}

CameraTuning BindCameraTuning(const TitleData& data) {
  return CameraTuning{
      .followScale = data.GetFloat("camera.follow_scale"),
      .rate = data.GetFloat("camera.rate"),
      // The return clamps to the arena's zero and positive normal components (0 and 1).
      .returnLow = data.GetFloat("arena.normal_zero"),
      .returnHigh = data.GetFloat("arena.normal_positive"),
  };
}

void SetCameraTuning(const CameraTuning& value) {
  tuning = value;
}

void UpdateCamera(const Point2* ship) {
  const GameFlowState& flow = GetGameFlowState();
  if (flow.InGame() && ship != nullptr) {
    returnTimer = 0.0f;
    float dx = ship->x * tuning.followScale - camera.x;
    float dy = ship->y * tuning.followScale - camera.y;
    // Closes a share of the remaining gap: at a rate of 0.1, a gap of 10 shrinks to 9, then 8.1.
    camera.x = dx * tuning.rate + camera.x;
    camera.y = dy * tuning.rate + camera.y;
    return;
  }
  if (flow.InGame() && flow.gameMode == 0) {
    return;  // the ship waits to respawn
  }
  returnTimer += GetFrameStep();
  // Between 0 and 1 the timer itself is the factor: at 0.25 the camera moves a quarter of its full
  // share.
  float f = returnTimer;
  if (returnTimer <= 0.0f) {
    f = tuning.returnLow;
  } else if (returnTimer >= 1.0f) {
    f = tuning.returnHigh;
  }
  camera.x = camera.x - camera.x * f * tuning.rate;
  camera.y = camera.y - camera.y * f * tuning.rate;
}

}  // namespace starvane
