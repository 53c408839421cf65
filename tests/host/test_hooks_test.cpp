// The real program's test hooks: exact frame counts and capture lengths, and hooks that
// cannot do what they ask failing the run instead of reporting success.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <sstream>

#include "kiln/gpu/image_file.h"
#include "tests/host/program_runner.h"

namespace starvane {
namespace {

using testing::GameData;
using ::testing::HasSubstr;
using testing::kHeadlessGl33;
using testing::ProgramSandbox;

// The frame numbers of the title's per-frame debug lines.
std::vector<uint64_t> FrameLines(const std::string& log) {
  // These are debug lines, so a caller has to run the program with --log_level=debug or gets an
  // empty list. The category and level are part of the pattern, which keeps out other messages
  // that mention a frame.
  static const std::regex kLine(R"(\[title\] \[debug\] Frame (\d+) state)");
  std::vector<uint64_t> frames;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, kLine)) {
      frames.push_back(std::stoull(match[1]));
    }
  }
  return frames;
}

// Sample frames in a WAV capture's data chunk, from its header.
uint64_t CapturedSampleFrames(const std::string& wav) {
  // The header takes 58 bytes, its last four being the data size at offset 54. Anything shorter
  // answers 0 before the copies below could read past the end.
  if (wav.size() < 58) {
    return 0;
  }
  uint16_t channels = 0;
  uint32_t data_bytes = 0;
  std::memcpy(&channels, wav.data() + 22, sizeof(channels));
  std::memcpy(&data_bytes, wav.data() + 54, sizeof(data_bytes));
  // The size in the header has to match the bytes that follow, so a capture cut short or never
  // finalised fails here, whatever count is returned.
  EXPECT_EQ(wav.size(), 58u + data_bytes);
  // Four bytes a sample, times the channels: with 2 channels, 6400 data bytes are 6400 / 8 = 800
  // sample frames. Zero channels answers 0 instead of dividing by zero.
  return channels == 0 ? 0 : data_bytes / (channels * 4u);
}

TEST(TestHooks, TheTitlePresentsExactlyTheFramesAsked) {
  ProgramSandbox sandbox;
  // Twelve runs: with and without graphics, paced and unpaced, at three lengths. They share one
  // run.log, so the exact line count below also needs each run to start the file anew.
  for (const char* plugin : {"", "gl"}) {
    for (bool unpaced : {true, false}) {
      for (uint64_t frames : {1u, 5u, 30u}) {
        SCOPED_TRACE(std::string("plugin '") + plugin + "', " + (unpaced ? "unpaced" : "paced") +
                     ", " + std::to_string(frames) + " frames");
        auto result = sandbox.Run(
            {"--game_data_root=" + GameData(), "--log_file=run.log", "--log_level=debug",
             std::string("--gpu_plugin=") + plugin, "--kiln_unpaced=" + std::to_string(unpaced),
             "--kiln_exit_after_frames=" + std::to_string(frames),
             "--kiln_audio_capture=capture.wav"},
            kHeadlessGl33);
        ASSERT_EQ(result.exit_code, 0) << result.err;
        const std::vector<uint64_t> lines = FrameLines(sandbox.ReadFile("run.log"));
        ASSERT_EQ(lines.size(), frames);
        EXPECT_EQ(lines.back(), frames - 1);  // a frame's line comes before its present
        // Unpaced audio follows game time, so its length is exact: 800 sample frames for each
        // frame, or 24000 for 30. A paced run's length is not checked.
        if (unpaced) {
          EXPECT_EQ(CapturedSampleFrames(sandbox.ReadFile("capture.wav")), frames * 800);
        }
      }
    }
  }
}

TEST(TestHooks, HooksThatCannotWriteStopStartUp) {
  ProgramSandbox sandbox;
  const std::filesystem::path root = sandbox.folder();
  sandbox.WriteFile("a_file", "not a folder");
  std::filesystem::create_directories(root / "a_folder");
  sandbox.WriteFile("pads.script", "0 0 -\n");
  const std::string gl = "--gpu_plugin=gl";
  // Relative paths are resolved in the sandbox folder, where the program is started. The later
  // cases are about parsing: one dash is no flag, a boolean flag does not take the next word as
  // its value, and -- does not turn what follows into accepted arguments.
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{gl, "--kiln_screenshot=1:missing/shot.png"},
       "--kiln_screenshot cannot write missing/shot.png: its folder missing does not exist"},
      {{gl, "--kiln_screenshot=1:a_folder"},
       "--kiln_screenshot cannot write a_folder: it is a folder"},
      {{gl, "--kiln_screenshot=1:a_file/shot.png"},
       "--kiln_screenshot cannot write a_file/shot.png: a_file is not a folder"},
      {{gl, "--kiln_screenshot=9:shot.png", "--kiln_exit_after_frames=5"},
       "--kiln_screenshot asks for frame 9, after the last frame (--kiln_exit_after_frames=5)"},
      {{"--kiln_screenshot=nocolon"}, "kiln_screenshot: bad entry 'nocolon': expected FRAME:PATH"},
      {{"--kiln_screenshot=1:shot.png"},
       "--kiln_screenshot needs a graphics system: without --gpu_plugin no frame is drawn"},
      {{"--kiln_audio_capture=a_folder"},
       "--kiln_audio_capture cannot write a_folder: it is a folder"},
      {{"--kiln_input_script=a_folder"}, "Input script a_folder: cannot be read"},
      {{"--kiln_exit_after_frames=-1"}, "bad value '-1' for flag --kiln_exit_after_frames"},
      {{"--kiln_audio_mix_cost_percent=1001"},
       "bad value '1001' for flag --kiln_audio_mix_cost_percent"},
      {{"-help"}, "unknown option -help (flags start with --)"},
      {{"-fullscreen"}, "unknown option -fullscreen (flags start with --)"},
      {{"help"}, "unexpected argument 'help'"},
      {{"--fullscreen", "maybe"}, "unexpected argument 'maybe'"},
      {{"--", "--fullscreen"}, "unexpected argument '--fullscreen'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = {"--game_data_root=" + GameData(), "--log_file=run.log",
                                     "--kiln_unpaced=true", "--kiln_exit_after_frames=2"};
    // The case's arguments come last so that they can override the common ones: the message for
    // frame 9 names --kiln_exit_after_frames=5, not the 2 given before it.
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto result = sandbox.Run(args, kHeadlessGl33);
    EXPECT_EQ(result.exit_code, 1);
    // One message, once.
    const size_t first = result.err.find(c.message);
    EXPECT_NE(first, std::string::npos) << result.err;
    // Searching from one past the first match finds a repeat. If there was no first match, npos +
    // 1 wraps to 0, and the whole text is searched again with the same result.
    EXPECT_EQ(result.err.find(c.message, first + 1), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(root / "shot.png"));
  }
}

// A screenshot holds what the window shows: every pixel opaque, the background black
// where the title cleared its back buffer to transparent black.
TEST(TestHooks, AScreenshotIsOpaqueAsTheWindowShowsIt) {
  ProgramSandbox sandbox;
  auto result = sandbox.Run(
      {"--game_data_root=" + GameData(), "--gpu_plugin=gl", "--log_file=run.log",
       "--kiln_unpaced=true", "--kiln_exit_after_frames=60", "--kiln_screenshot=60:title.png"},
      kHeadlessGl33);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  std::string error;
  std::optional<kiln::gpu::Image> shot =
      kiln::gpu::ReadImageFile(sandbox.folder() / "title.png", &error);
  ASSERT_TRUE(shot) << error;
  size_t see_through = 0;
  size_t black = 0;
  // Four bytes a pixel, with alpha in the fourth. Each comparison adds 0 or 1, so the sums count
  // pixels.
  for (size_t i = 0; i < shot->rgba.size(); i += 4) {
    see_through += shot->rgba[i + 3] != 255;
    black += shot->rgba[i] == 0 && shot->rgba[i + 1] == 0 && shot->rgba[i + 2] == 0;
  }
  EXPECT_EQ(see_through, 0u);
  // Dividing by 4 gives the pixels and by 2 half of them: a 640 by 480 image would need more than
  // 153600 black ones. This guards against a picture that is opaque but has the wrong background.
  EXPECT_GT(black, shot->rgba.size() / 4 / 2) << "most of the title screen is background";
}

// /dev/full takes the file and then fails every write. (Only for the capture: libpng
// removes a file it fails to write, and would remove the device.)
TEST(TestHooks, ACaptureThatFailsLaterFailsTheRun) {
  ProgramSandbox sandbox;
  auto result =
      sandbox.Run({"--game_data_root=" + GameData(), "--log_file=run.log", "--kiln_unpaced=true",
                   "--kiln_exit_after_frames=3", "--kiln_audio_capture=/dev/full"},
                  kHeadlessGl33);
  // The capture can be opened, so the start-up check lets it pass and the frames run. The later
  // write error alone has to turn the exit code into 1.
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_THAT(sandbox.ReadFile("run.log"),
              HasSubstr("[core] [error] Not written: audio capture /dev/full: "));
}

}  // namespace
}  // namespace starvane
