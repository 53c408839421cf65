// Reading the authored title data: flattening, kinds of values, and the errors that name
// the file and line.
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/core/title_data.h"
#include "tools/pack/pack_step.h"
#include "tools/pack/title_values.h"

namespace starvane::pack {
namespace {

using ::testing::HasSubstr;

// The smallest settings the tests need, kept in a file of their own so that each test can write
// its other files without repeating them. The title_id and image_size are checked again further
// down.
constexpr const char* kImage =
    "[image]\ntitle_id = 1\nimage_base = 0x82000000\nimage_size = 0x10000\n"
    "entry_point = 0x82020000\n";

// Gives each test a directory tree of its own under the system's temporary folder, with the
// authored files in title/. The process id and the test's name are both in the path, so tests run
// in parallel, by one program or several, do not overwrite each other's files.
class PackTitleValues : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("pack_test_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left under the same name, since a stale file in
    // title/ would be read as part of the data. Removing a path that does not exist is not an
    // error.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "title");
    Write("image.toml", kImage);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  void Write(const std::string& name, const std::string& text) {
    // Opening truncates, so writing a name again replaces the file, which the error cases rely on.
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // anything reads it.
    std::ofstream(root_ / "title" / name) << text;
  }

  std::filesystem::path root_;
};

TEST_F(PackTitleValues, FlattensTablesArraysAndRecords) {
  Write("a.toml",
        "[ship]\nspeed = 2.5\nlives = 3\ncolour = [1.0, 0, 0]\nids = [1, 2]\n"
        "outline = [[0, 0], [1.5, 0]]\nnames = [\"a\", \"b\"]\nflag = true\n"
        "[[glyph]]\ncode = 65\n[[glyph]]\ncode = 66\n");
  TitleValues values;
  std::string error;
  ASSERT_TRUE(ReadTitleValues(root_ / "title", &values, &error)) << error;
  EXPECT_EQ(values.image.image_size, 0x10000u);
  // std::get throws when the variant holds another type, so these lines check the kind as well as
  // the value. One float makes a whole array floats, as in "colour", while "ids" stays integer.
  EXPECT_EQ(std::get<double>(values.values.at("ship.speed").data), 2.5);
  EXPECT_EQ(std::get<int64_t>(values.values.at("ship.lives").data), 3);
  EXPECT_EQ(std::get<std::vector<double>>(values.values.at("ship.colour").data).size(), 3u);
  EXPECT_EQ(std::get<std::vector<int64_t>>(values.values.at("ship.ids").data).size(), 2u);
  // Rows are joined end to end: [[0, 0], [1.5, 0]] becomes 0, 0, 1.5, 0.
  EXPECT_EQ(std::get<std::vector<double>>(values.values.at("ship.outline").data),
            (std::vector<double>{0, 0, 1.5, 0}));
  EXPECT_EQ(std::get<int64_t>(values.values.at("ship.flag").data), 1);
  // An array of tables gains a "count" entry, and its tables are numbered from 0, so glyph.1 is
  // the second one, with code 66.
  EXPECT_EQ(std::get<int64_t>(values.values.at("glyph.count").data), 2);
  EXPECT_EQ(std::get<int64_t>(values.values.at("glyph.1.code").data), 66);
  EXPECT_EQ(values.values.at("ship.lives").where, "a.toml:3");
}

// The limits are those of 32-bit values: 1e39 is a finite double but above the largest float,
// about 3.4e38, and 0x1FFFFFFFF needs 33 bits. The last case is a syntax error, where only the
// file and line are checked, not the parser's wording.
TEST_F(PackTitleValues, ErrorsNameFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"x = 1\n", "b.toml:1: 'x' is already defined at a.toml:1"},
      {"y = inf\n", "b.toml:1: 'y' is not a finite 32-bit float"},
      {"y = 1e39\n", "not a finite 32-bit float"},
      {"y = 0x1FFFFFFFF\n", "'y' does not fit in 32 bits"},
      {"y = [1, \"a\"]\n", "'y' mixes texts and numbers"},
      {"y = [[1, 2], [3]]\n", "'y' must hold rows of equal length"},
      {"y = 1979-05-27\n", "'y' has a kind of value the title cannot hold"},
      {"y = \n", "b.toml:1:"},
  };
  for (const Case& c : cases) {
    // "x" is there for the first case, whose b.toml defines it again. The other cases define only
    // "y" and so do not clash with it.
    Write("a.toml", "x = 1\n");
    Write("b.toml", c.text);
    TitleValues values;
    std::string error;
    EXPECT_FALSE(ReadTitleValues(root_ / "title", &values, &error)) << c.text;
    EXPECT_THAT(error, HasSubstr(c.message)) << c.text;
  }
}

TEST_F(PackTitleValues, MissingImageSettingsAreAnError) {
  std::filesystem::remove(root_ / "title" / "image.toml");
  Write("a.toml", "x = 1\n");
  TitleValues values;
  std::string error;
  EXPECT_FALSE(ReadTitleValues(root_ / "title", &values, &error));
  EXPECT_THAT(error, HasSubstr("no [image] table"));
}

TEST_F(PackTitleValues, PackedImageServesTheTitle) {
  Write("a.toml", "[ship]\nspeed = 2.5\nname = \"Vane\"\ncolour = [1.0, 0.5, 0.25, 0.5]\n");
  std::string error;
  std::filesystem::create_directories(root_ / "out");
  // The packer reads title/ under the first path and writes default.xex into the second, which is
  // created beforehand.
  ASSERT_TRUE(PackTitleImage(PackContext{root_, root_ / "out"}, &error)) << error;
  std::ifstream in(root_ / "out" / "default.xex", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  TitleData data(bytes);
  EXPECT_EQ(data.title_id(), 1u);
  EXPECT_EQ(data.GetFloat("ship.speed"), 2.5f);
  EXPECT_EQ(data.GetString("ship.name"), "Vane");
  EXPECT_EQ(data.GetColour("ship.colour").a, 0.5f);
}

}  // namespace
}  // namespace starvane::pack
