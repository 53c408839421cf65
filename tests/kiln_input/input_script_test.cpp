// Parsing of input scripts and the states they give per presented frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kiln/input/input_script.h"

namespace kiln::input {
namespace {

using ::testing::HasSubstr;

// Stands in for the count of presented frames. The counter it hands out captures `this`, so the
// object must outlive the script parsed with it; assigning `now` moves that script to another
// frame.
struct FakeFrames {
  uint64_t now = 0;
  InputScript::FrameCounter counter() {
    return [this] { return now; };
  }
};

TEST(InputScript, StatesHoldFromTheirFrameUntilTheNextLine) {
  FakeFrames frames;
  std::string error;
  std::optional<InputScript> script = InputScript::Parse(
      "# frame pad buttons lx ly rx ry lt rt\n"
      "0 0 -\n"
      "2 1 A+DPAD_UP 0.5 -1 0 1 0 1   # pad 1 joins at frame 2\n"
      "5 0 START+BACK+LB+RB+X+Y\n"
      "\n"
      "6 0 -\r\n",
      "test.script", frames.counter(), &error);
  ASSERT_TRUE(script) << error;
  PadState state;
  EXPECT_TRUE(script->Read(0, &state));
  EXPECT_EQ(state.buttons, 0);
  EXPECT_FALSE(script->Read(1, &state)) << "pad 1 has no line yet";
  // Pad 2 stands on no line of the script, unlike pad 1, whose line is still to come.
  EXPECT_FALSE(script->Read(2, &state));

  // Frame 4 lies between two lines: pad 1 keeps its line of frame 2 and pad 0 that of frame 0, as
  // a line changes its own pad only.
  frames.now = 4;
  ASSERT_TRUE(script->Read(1, &state));
  EXPECT_EQ(state.buttons, kButtonA | kButtonDpadUp);
  // Sticks scale by 32767 and round to the nearest: 0.5 gives 16383.5, stored as 16384, and -1
  // gives -32767. Triggers scale by 255.
  EXPECT_EQ(state.thumb_lx, 16384);
  EXPECT_EQ(state.thumb_ly, -32767);
  EXPECT_EQ(state.thumb_rx, 0);
  EXPECT_EQ(state.thumb_ry, 32767);
  EXPECT_EQ(state.left_trigger, 0);
  EXPECT_EQ(state.right_trigger, 255);
  ASSERT_TRUE(script->Read(0, &state));
  EXPECT_EQ(state.buttons, 0);

  frames.now = 5;
  ASSERT_TRUE(script->Read(0, &state));
  EXPECT_EQ(state.buttons, kButtonStart | kButtonBack | kButtonLeftShoulder | kButtonRightShoulder |
                               kButtonX | kButtonY);
  frames.now = 1000;
  ASSERT_TRUE(script->Read(0, &state));
  EXPECT_EQ(state.buttons, 0);
  ASSERT_TRUE(script->Read(1, &state)) << "the last line holds for ever";
  EXPECT_EQ(state.buttons, kButtonA | kButtonDpadUp);
}

TEST(InputScript, FaultsNameTheLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"0 0", "test.script:1: expected: frame pad buttons"},
      {"0 0 - 0 0 0 0 0 0 0", "test.script:1: expected"},
      {"x 0 -", "test.script:1: bad frame 'x'"},
      {"-1 0 -", "bad frame '-1'"},
      {"0 4 -", "bad pad '4' (0 to 3)"},
      {"0 0 A+Z", "unknown button 'Z'"},
      {"0 0 A+", "unknown button ''"},
      {"0 0 - 1.5", "bad lx '1.5' (-1 to 1)"},
      {"0 0 - 0 0 0 0 -0.5", "bad lt '-0.5' (0 to 1)"},
      {"0 0 - 0 nan", "bad ly 'nan'"},
      {"5 0 -\n\n3 0 -", "test.script:3: frame 3 comes after frame 5"},
      {"5 0 -\n5 0 A", "test.script:2: pad 0 already has a line for frame 5"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(InputScript::Parse(
        c.text, "test.script", [] { return 0; }, &error))
        << c.text;
    EXPECT_THAT(error, HasSubstr(c.message)) << c.text;
  }
}

// On Linux a folder can be opened for reading and fails only when it is read, so it is tried
// beside the missing file.
TEST(InputScript, MissingFileOrFolderIsNamed) {
  for (const std::string& path :
       {std::string("/nonexistent/pads.script"), std::filesystem::temp_directory_path().string()}) {
    std::string error;
    EXPECT_FALSE(InputScript::Load(
        path, [] { return 0; }, &error));
    EXPECT_THAT(error, HasSubstr(path + ": cannot be read"));
  }
}

// Left in place, the three bytes would stand before the first 0 as part of the frame field.
TEST(InputScript, ByteOrderMarkIsSkipped) {
  std::string error;
  std::optional<InputScript> script = InputScript::Parse(
      "\xEF\xBB\xBF"
      "0 0 A\n",
      "bom.script", [] { return 0; }, &error);
  ASSERT_TRUE(script) << error;
  PadState state;
  ASSERT_TRUE(script->Read(0, &state));
  EXPECT_EQ(state.buttons, kButtonA);
}

}  // namespace
}  // namespace kiln::input
