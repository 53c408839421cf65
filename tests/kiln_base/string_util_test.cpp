/*
 * Checks helpers for comparing UTF-8 text without regard to case, for finding the user's data
 * folder and for finding the folder of the running program. The comparison runs over a table of
 * pairs. The user folder depends on the process environment, so ScopedEnv objects set the
 * variables for one scope each.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "kiln/base/filesystem.h"
#include "kiln/base/string_util.h"
#include "tests/support/scoped_env.h"

namespace kiln {
namespace {

TEST(StringUtil, Utf8EqualCase) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"default.xex", "DEFAULT.XEX", true},
      {"Default.Xex", "default.xex", true},
      {"\xC3\x84rger.txt", "\xC3\xA4RGER.TXT", true},  // Ä / ä
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       "\xC5\x82\xC3\x93"
       "D\xC5\xB9",
       true},                                          // Łódź / łÓDŹ
      {"\xCE\xA3\xCE\xBF", "\xCF\x83\xCE\x9F", true},  // Σο / σΟ
      {"\xD0\x96", "\xD0\xB6", true},                  // Ж / ж
      {"default.xex", "default.xe", false},
      {"a\xFF", "A\xFF", true},  // malformed: compared byte for byte from there
      {"a\xFF", "A\xFE", false},
      {"\xFF", "\xFF", true},
      {"", "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(string::utf8_equal_case(c.a, c.b), c.equal) << c.a << " vs " << c.b;
  }
}

using starvane::testing::ScopedEnv;

TEST(Filesystem, UserFolderFollowsXdgDataHome) {
  ScopedEnv home("HOME", "/home/player");
  {
    // Confined to a block so that the override is gone before the next value is set.
    ScopedEnv xdg("XDG_DATA_HOME", "/data/home");
    EXPECT_EQ(filesystem::GetUserFolder(), std::filesystem::path("/data/home"));
  }
  // A relative path is passed over, and the folder comes from HOME instead: /home/player plus
  // .local/share.
  ScopedEnv relative("XDG_DATA_HOME", "relative/ignored");
  EXPECT_EQ(filesystem::GetUserFolder(), std::filesystem::path("/home/player/.local/share"));
}

TEST(Filesystem, ExecutableFolderHoldsTheProgram) {
  EXPECT_TRUE(std::filesystem::exists(filesystem::GetExecutableFolder() / "kiln_base_tests"));
}

}  // namespace
}  // namespace kiln
