// The system's own dialogs, which run over the title.
#pragma once

#include <cstdint>

namespace console::xam {

// The achievements of the user signed in on `user_index`.
uint32_t XShowAchievementsUI(uint32_t user_index);
// The sign-in dialog with `panes` panes.
uint32_t XShowSigninUI(uint32_t panes, uint32_t flags);

}  // namespace console::xam
