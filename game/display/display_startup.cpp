/*
 * Binds each part of the display from the title data and installs it, then hands over to the
 * overloads that take bound values.
 */
#include "game/display/display_startup.h"

#include "game/display/floating_texts.h"
#include "game/display/primitives.h"
#include "game/display/render_resources.h"
#include "game/display/shape_outline.h"
#include "game/display/stroke_font.h"
#include "game/display/text.h"
#include "game/display/timing_overlay.h"
#include "game/display/view_constants.h"

namespace starvane {

bool InitRenderResources(const TitleData& data, const VideoModeInfo& video,
                         const std::filesystem::path& gameDataRoot) {
  // Bound before any tuning is installed, so an error in this data leaves the earlier tunings
  // untouched.
  const RenderResourceData resources = BindRenderResourceData(data);
  SetViewTuning(BindViewTuning(data));
  SetPrimitiveTuning(BindPrimitiveTuning(data));
  SetOutlineTuning(BindOutlineTuning(data));
  SetNumberTuning(BindNumberTuning(data));
  InitFloatingTexts(BindFloatingTextTuning(data));
  SetTimingOverlayTuning(BindTimingOverlayTuning(data));
  // Picks the overload taking RenderResourceData, so this is not a recursion.
  return InitRenderResources(resources, video, gameDataRoot);
}

void InitFont(const TitleData& data) {
  const FontTuning tuning = BindFontTuning(data);
  // The glyphs are bound with the same tuning the font then uses.
  InitFont(BindGlyphs(data, tuning), tuning);
}

}  // namespace starvane
