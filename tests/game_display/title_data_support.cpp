/*
 * Reads the packed title image once, on first use, and hands the same bytes to later callers. A
 * failed open is reported only in the test that asked first.
 */
#include "tests/game_display/title_data_support.h"

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace starvane::testing {

const std::vector<uint8_t>& BuiltTitleImage() {
  static const std::vector<uint8_t> bytes = [] {
    std::ifstream file(STARVANE_TITLE_IMAGE, std::ios::binary);
    EXPECT_TRUE(file) << STARVANE_TITLE_IMAGE;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
  }();
  return bytes;
}

}  // namespace starvane::testing
