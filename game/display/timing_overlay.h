// The debug timing overlay of the frame loop: a dark panel with six lines of figures,
// drawn over the frame when the title data's switch asks for it.
#pragma once

#include <array>
#include <string>

#include "game/core/title_data.h"

namespace starvane {

// The figures of the timing overlay, each already in its display unit.
struct TimingLines {
  double framesPerSecond = 0.0;
  double frameTime = 0.0;
  double frontOfFrame = 0.0;  // previous present, polling, notifications, online, game flow
  double worldAndSound = 0.0;
  double render = 0.0;
  double gridWorker = 0.0;
};

constexpr size_t kTimingLineCount = 6;

struct TimingOverlayTuning {
  std::array<float, 4> panel{};    // x0 y0 x1 y1, screen units
  std::array<float, 4> panelUv{};  // u0 v0 u1 v1 on the line texture
  float panelAlpha = 0.0f;
  // One format with one number argument per line, in the order of TimingLines.
  std::array<std::string, kTimingLineCount> formats;
  std::array<Point2, kTimingLineCount> positions{};
  std::array<Point2, kTimingLineCount> scales{};  // size and height
  std::array<Colour, kTimingLineCount> colours{};
};
// A format that does not take one number is refused, naming its entry.
TimingOverlayTuning BindTimingOverlayTuning(const TitleData& data);
void SetTimingOverlayTuning(const TimingOverlayTuning& tuning);

// Empties the front-end batch and draws the panel and the six lines over the frame.
void DrawTimingOverlay(const TimingLines& lines);

}  // namespace starvane
