// Achievements of the signed-in users, kept in the online store. A first unlock of the
// user on slot 0 also reaches the runtime's achievement manager (toast and overlay).
#pragma once

#include <cstdint>

#include "console/xam/online_records.h"

namespace console::xam {

// Unlocks the entries' achievements; unlocking one again changes nothing. Refuses at once
// an entry whose user has no profile (kErrorNoSuchUser) or whose id is not one of the
// title's (kErrorInvalidParameter).
uint32_t XUserWriteAchievements(uint32_t count, const AchievementEntry* entries,
                                XOverlapped* overlapped);

}  // namespace console::xam
