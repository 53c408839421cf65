// The display's steps of the title's start-up, bound from the title data: the render
// resources with every tuning of the display, and the font. A missing or ill-typed entry
// throws TitleDataError naming it.
#pragma once

#include <filesystem>

#include "game/core/title_data.h"
#include "game/display/display_mode.h"

namespace starvane {

// Binds and installs the view, primitive, outline, number, floating-text and
// timing-overlay tunings, then InitRenderResources. False after a reported failure
// (startup_failure.h).
bool InitRenderResources(const TitleData& data, const VideoModeInfo& video,
                         const std::filesystem::path& gameDataRoot);

// InitFont with the glyph records and font constants of the title data.
void InitFont(const TitleData& data);

}  // namespace starvane
