// The names players go by on the local online services.
#pragma once

#include <cstddef>
#include <string_view>

namespace kiln::online {

inline constexpr size_t kMaxGamertagLength = 15;

// 1 to 15 characters of A-Z, 0-9 and space.
bool IsValidGamertag(std::string_view gamertag);

}  // namespace kiln::online
