// The title's data as its image in guest memory holds it: loaded once at start-up, then
// read by every subsystem's set-up to bind its tuning.
#pragma once

#include "game/core/title_data.h"

namespace starvane {

// Reads the image where the runtime mapped it; throws TitleDataError when it is damaged.
void LoadTitleData();
// After LoadTitleData.
const TitleData& GetTitleData();

}  // namespace starvane
