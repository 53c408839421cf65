// The two-line band of a confirmation, placed to end a gap above the list of its two
// choices: the exit confirmation and the quit confirmation share it.
#pragma once

#include <cstdint>

namespace starvane {

void DrawConfirmationLines(uint32_t firstString, uint32_t secondString);

}  // namespace starvane
