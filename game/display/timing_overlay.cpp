/*
 * Draws a dark panel and six lines of timing figures over the frame from one stored tuning record.
 * Binding reads the title data and test-formats every line, so a bad format is reported there and
 * not in the middle of a frame. The bound record takes effect once SetTimingOverlayTuning copies
 * it, and each draw reads that copy. Drawing changes the blend state and view constants of the
 * shared device, so the order of its steps matters.
 */
#include "game/display/timing_overlay.h"

#include <fmt/format.h>

#include "game/display/blend_words.h"
#include "game/display/display_device.h"
#include "game/display/quad_batch.h"
#include "game/display/text.h"
#include "game/display/view_constants.h"
#include "kiln/base/never_destroyed.h"

namespace starvane {
namespace {

kiln::NeverDestroyed<TimingOverlayTuning> g_tuning;  // the main loop draws with it to the end

void SetBlend(uint32_t word) {
  console::gfx::SetBlendState(GetDevice(), 0, word);
}

template <size_t N>
std::array<float, N> FloatsOf(const TitleData& data, const char* name) {
  const std::vector<float> values = data.GetFloats(name, N);
  std::array<float, N> out{};
  // Copies as many values as GetFloats returned, so that count must not exceed N.
  std::copy(values.begin(), values.end(), out.begin());
  return out;
}

}  // namespace

TimingOverlayTuning BindTimingOverlayTuning(const TitleData& data) {
  TimingOverlayTuning t;
  t.panel = FloatsOf<4>(data, "timing_overlay.panel");
  t.panelUv = FloatsOf<4>(data, "timing_overlay.panel_uv");
  t.panelAlpha = data.GetFloat("timing_overlay.panel_alpha");
  const std::vector<std::string> formats =
      data.GetStrings("timing_overlay.formats", kTimingLineCount);
  const std::vector<Point2> positions =
      data.GetPoints("timing_overlay.positions", kTimingLineCount);
  const std::vector<Point2> scales = data.GetPoints("timing_overlay.scales", kTimingLineCount);
  const std::vector<float> colours = data.GetFloats("timing_overlay.colours", 4 * kTimingLineCount);
  for (size_t i = 0; i < kTimingLineCount; ++i) {
    // A trial run with a double: '{:.2f}' passes, while '{:d}' throws because the argument is not
    // an integer.
    try {
      (void)fmt::format(fmt::runtime(formats[i]), 0.0);
    } catch (const fmt::format_error& error) {
      throw TitleDataError(
          fmt::format("title data entry 'timing_overlay.formats' line {}: '{}' does not format one "
                      "number ({})",
                      i, formats[i], error.what()));
    }
    t.formats[i] = formats[i];
    t.positions[i] = positions[i];
    t.scales[i] = scales[i];
    t.colours[i] = {colours[4 * i], colours[4 * i + 1], colours[4 * i + 2], colours[4 * i + 3]};
  }
  return t;
}

void SetTimingOverlayTuning(const TimingOverlayTuning& tuning) {
  *g_tuning = tuning;
}

void DrawTimingOverlay(const TimingLines& lines) {
  const TimingOverlayTuning& k = *g_tuning;
  QuadBatch& frontEnd = FrontEndBatch();
  QuadBatchEmpty(frontEnd);
  SetScreenConstants();
  SetBlend(kBlendAlpha);
  QuadBatch& panel = LineBatch();
  QuadBatchBeginSlot(panel);
  Vertex2D* v = QuadBatchReserveQuad(panel);
  const auto& [x0, y0, x1, y1] = k.panel;
  const auto& [u0, v0, u1, v1] = k.panelUv;
  // Black corners whose alpha comes from the tuning, in order around the rectangle's edge;
  // swapping two neighbours would cross its sides.
  v[0] = {x0, y0, u0, v0, 0.0f, 0.0f, 0.0f, k.panelAlpha};
  v[1] = {x1, y0, u1, v0, 0.0f, 0.0f, 0.0f, k.panelAlpha};
  v[2] = {x1, y1, u1, v1, 0.0f, 0.0f, 0.0f, k.panelAlpha};
  v[3] = {x0, y1, u0, v1, 0.0f, 0.0f, 0.0f, k.panelAlpha};
  QuadBatchFlushSlot(panel);

  SetBlend(kBlendAlphaAdd);
  SetWorldConstants();
  QuadBatchBeginSlot(frontEnd);
  // Entry i is printed with format, position, scale and colour i, so a new order here needs the
  // same order in the title data.
  const double values[kTimingLineCount] = {lines.framesPerSecond, lines.frameTime,
                                           lines.frontOfFrame,    lines.worldAndSound,
                                           lines.render,          lines.gridWorker};
  for (size_t i = 0; i < kTimingLineCount; ++i) {
    DrawTextfLeft(k.positions[i].x, k.positions[i].y, k.scales[i].x, k.scales[i].y, k.colours[i],
                  fmt::runtime(k.formats[i]), values[i]);
  }
  QuadBatchCloseSlot(frontEnd);
  // The text is flushed under screen constants, as the panel was, and the world constants are then
  // put back for whatever draws next.
  SetScreenConstants();
  QuadBatchFlushAll(frontEnd);
  SetWorldConstants();
}

}  // namespace starvane
