// The title image the build packs from data/, for tests that run with the authored data.
#pragma once

#include <cstdint>
#include <vector>

namespace starvane::testing {

// The bytes of <build>/gamedata/default.xex.
const std::vector<uint8_t>& BuiltTitleImage();

}  // namespace starvane::testing
