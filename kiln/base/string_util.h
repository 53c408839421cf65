// Text helpers of the runtime.
#pragma once

#include <string>
#include <string_view>

namespace kiln::string {

// True when the two texts are equal ignoring letter case: ASCII and the Latin, Greek and
// Cyrillic letters fold to lower case. Malformed UTF-8 is compared byte for byte.
bool utf8_equal_case(std::string_view a, std::string_view b);

// True when the two texts are equal ignoring ASCII letter case.
bool ascii_equal_case(std::string_view a, std::string_view b);

std::string to_lower_ascii(std::string_view text);

}  // namespace kiln::string
