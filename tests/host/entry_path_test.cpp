/*
 * Checks how the program's entry path becomes a host path under the data root, against a table of
 * strings, and how that path is matched to a file, against a small tree built on disk.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "host/entry_path.h"

namespace kiln {
namespace {

// A prefix is dropped only together with its backslash, so "game:default.xex" keeps it as part of
// the name.
TEST(EntryPath, PrefixesAndSlashes) {
  struct Case {
    const char* entry;
    const char* path;
  } cases[] = {
      {"game:\\default.xex", "/data/default.xex"},
      {"d:\\Media\\default.xex", "/data/Media/default.xex"},
      {"default.xex", "/data/default.xex"},
      {"game:default.xex", "/data/game:default.xex"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EntryImagePath("/data", c.entry), std::filesystem::path(c.path)) << c.entry;
  }
}

TEST(EntryPath, FindsTheImageIgnoringLetterCase) {
  auto folder =
      std::filesystem::temp_directory_path() / ("entry_path_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "sub");
  std::ofstream(folder / "DEFAULT.XEX") << "x";
  std::ofstream(folder / "sub" / "real.xex") << "x";
  // The link is found under its own name, not its target's.
  std::filesystem::create_symlink(folder / "sub" / "real.xex", folder / "Linked.xex");
  // A folder does not count as an image, even when its name matches exactly.
  std::filesystem::create_directories(folder / "default.dir");

  EXPECT_EQ(FindEntryImage(folder / "default.xex"), folder / "DEFAULT.XEX");
  EXPECT_EQ(FindEntryImage(folder / "linked.XEX"), folder / "Linked.xex");
  EXPECT_EQ(FindEntryImage(folder / "sub" / "real.xex"), folder / "sub" / "real.xex");
  EXPECT_FALSE(FindEntryImage(folder / "default.dir"));
  EXPECT_FALSE(FindEntryImage(folder / "missing.xex"));
  EXPECT_FALSE(FindEntryImage(folder / "nowhere" / "default.xex"));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kiln
