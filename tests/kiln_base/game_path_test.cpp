/*
 * Checks how a path in the console's form leads to a file on the host. GamePathUnderRoot works on
 * the text alone, while ResolveGamePath searches the disk part by part, ignoring case, and
 * GameFileName builds the text for messages from both the asked path and what the search met. The
 * tests of the last two mostly share a small temporary tree, made before each test and removed
 * after it. That tree needs a file system that tells upper from lower case, because it holds names
 * differing only in that.
 */
#include "kiln/base/game_path.h"

#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

namespace kiln {
namespace {

// The root need not exist, as no disk is touched. A prefix is dropped only when a backslash
// follows its colon, so "game:default.xex" keeps the prefix as part of the file name.
TEST(GamePath, PrefixesAndSeparatorsUnderTheRoot) {
  struct Case {
    const char* path;
    const char* under_root;
  } cases[] = {
      {"game:\\default.xex", "/data/default.xex"},
      {"d:\\Media\\default.xex", "/data/Media/default.xex"},
      {"default.xex", "/data/default.xex"},
      {"game:default.xex", "/data/game:default.xex"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GamePathUnderRoot("/data", c.path), std::filesystem::path(c.under_root)) << c.path;
  }
}

class GamePathLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() / ("game_path_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "Audio" / "Sub");
    // A folder named like a file, to show that the kind of an entry is checked and not just its
    // name.
    std::filesystem::create_directories(root_ / "default.dir");
    std::ofstream(root_ / "DEFAULT.XEX") << "x";
    std::ofstream(root_ / "Audio" / "Sounds.WBK") << "x";
    std::ofstream(root_ / "Audio" / "Sub" / "deep.bin") << "x";
    // A lookup of "audio/sub/DEEP.BIN" meets this file as an exact match for its first part, yet
    // must go on into the folder Audio. Taking the first or the exact match would end the search
    // too early.
    std::ofstream(root_ / "audio") << "a file that shares the folder's name";
    // A link to a regular file counts as a file, and the path found is the link's own, not its
    // target's.
    std::filesystem::create_symlink(root_ / "Audio" / "Sub" / "deep.bin", root_ / "Linked.bin");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::filesystem::path root_;
};

TEST_F(GamePathLookup, MatchesEachComponentIgnoringCase) {
  struct Case {
    const char* path;
    const char* found;  // relative to the root; null when nothing matches
  } cases[] = {
      {"game:\\default.xex", "DEFAULT.XEX"},
      {"game:\\AUDIO\\sounds.wbk", "Audio/Sounds.WBK"},
      {"audio/sub/DEEP.BIN", "Audio/Sub/deep.bin"},
      {"Audio\\Sub\\deep.bin", "Audio/Sub/deep.bin"},
      {"game:\\linked.BIN", "Linked.bin"},
      // A folder is not a file, and a missing part anywhere finds nothing.
      {"game:\\default.dir", nullptr},
      {"game:\\missing.xex", nullptr},
      {"game:\\Nowhere\\default.xex", nullptr},
      {"game:\\Audio\\Sub", nullptr},
      {"game:\\Audio\\\\Sounds.wbk", nullptr},
      {"game:\\", nullptr},
      // Paths never climb out of the root.
      {"game:\\Audio\\..\\DEFAULT.XEX", nullptr},
      {"game:\\.\\DEFAULT.XEX", nullptr},
  };
  for (const Case& c : cases) {
    std::optional<std::filesystem::path> found = ResolveGamePath(root_, c.path);
    if (c.found == nullptr) {
      // The message is built only if the check fails, which means a path was found, so reading it
      // there is valid.
      EXPECT_FALSE(found) << c.path << " found " << found->string();
    } else {
      // An empty optional compares unequal to a path, so a failed lookup shows up as a plain
      // mismatch.
      EXPECT_EQ(found, root_ / c.found) << c.path;
    }
  }
}

TEST_F(GamePathLookup, MessagesNameTheConsoleNameAndTheHostFile) {
  const std::string root = root_.string();
  struct Case {
    const char* path;
    std::string name;
  } const cases[] = {
      {"game:\\audio\\sounds.wbk",
       "game:\\audio\\sounds.wbk (looked for as " + root + "/Audio/Sounds.WBK)"},
      {"textures/line.png",
       "game:\\textures\\line.png (looked for as " + root + "/textures/line.png)"},
      {"d:\\Media\\x.bin", "d:\\Media\\x.bin (looked for as " + root + "/Media/x.bin)"},
      // A part of the wrong kind is named.
      {"game:\\default.xex\\x.bin", "game:\\default.xex\\x.bin (looked for as " + root +
                                        "/default.xex/x.bin; " + root +
                                        "/DEFAULT.XEX is a file, not a folder)"},
      {"game:\\default.dir", "game:\\default.dir (looked for as " + root + "/default.dir; " + root +
                                 "/default.dir is a folder, not a file)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GameFileName(root_, c.path), c.name);
  }
}

TEST(GamePath, AMissingRootFindsNothing) {
  EXPECT_FALSE(ResolveGamePath("/no/such/root", "game:\\default.xex"));
}

// The root is checked like the parts below it, so a wrong root is reported as the cause and not
// merely as a missing file.
TEST_F(GamePathLookup, ARootThatIsAFileIsNamed) {
  const std::filesystem::path file = root_ / "DEFAULT.XEX";
  EXPECT_EQ(GameFileName(file, "game:\\default.xex"),
            "game:\\default.xex (looked for as " + file.string() + "/default.xex; " +
                file.string() + " is a file, not a folder)");
}

}  // namespace
}  // namespace kiln
