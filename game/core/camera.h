// The camera: follows the first live ship in a game and glides back to the arena centre
// out of one. Read by the view set-up and the star field.
#pragma once

#include "game/core/title_data.h"

namespace starvane {

struct CameraPoint {
  float x = 0.0f;
  float y = 0.0f;
};
CameraPoint& GetCameraPoint();

struct CameraTuning {
  float followScale = 0.0f;  // the share of the ship's position the camera aims at
  float rate = 0.0f;         // the share of the way it moves per frame
  float returnLow = 0.0f;    // return rate factor at a return timer of 0 or less
  float returnHigh = 0.0f;   // and at 1 or more
};
CameraTuning BindCameraTuning(const TitleData& data);
void SetCameraTuning(const CameraTuning& tuning);

// One frame of the camera; `ship` is the first live ship's position, null when none.
// In a game it follows the ship, or holds still while a first-mode ship is gone;
// otherwise it glides back to the centre, faster over its first time unit.
void UpdateCamera(const Point2* ship);

}  // namespace starvane
