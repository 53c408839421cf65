// The real program's sound through the menus: pad 0 presses the title's A, moves the cursor
// down, down, up and up, chooses Play, backs out, chooses Play again and starts the first
// mode; a second run presses only the title's A. Both captures are measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "kiln/base/filesystem.h"
#include "tests/host/program_runner.h"
#include "tests/sound_banks/capture_file.h"

namespace starvane {
namespace {

using sound::test::CaptureFile;
using sound::test::kSamplesPerVideoFrame;
using sound::test::Rms;
using testing::kHeadlessGl33;
using testing::ProgramSandbox;
using testing::Tap;

constexpr int kFrames = 1000;
constexpr int kTitlePress = 10;
constexpr int kFirstMenuPress = 420;
constexpr int kGameStartPress = 760;
constexpr int kOnsetFrames = 4;  // a press is heard within this many frames

struct Press {
  int frame;
  const char* buttons;
};
constexpr Press kMenuPresses[] = {{420, "DPAD_DOWN"}, {460, "DPAD_DOWN"}, {500, "DPAD_UP"},
                                  {540, "DPAD_UP"},   {580, "A"},         {640, "B"},
                                  {700, "A"},         {760, "A"}};

// The capture of one run, and its log.
struct ScriptedRun {
  CaptureFile capture;
  std::string log;
};

ScriptedRun RunScript(const ProgramSandbox& sandbox, const std::string& name,
                      const std::string& script) {
  sandbox.WriteFile(name + ".pads", script);
  const std::string game_data = (kiln::filesystem::GetExecutableFolder() / "gamedata").string();
  const testing::ProgramResult result =
      sandbox.Run({"--game_data_root", game_data, "--gpu_plugin=", "--kiln_unpaced", "true",
                   "--kiln_exit_after_frames", std::to_string(kFrames), "--kiln_audio_capture",
                   (sandbox.folder() / (name + ".wav")).string(), "--kiln_input_script",
                   (sandbox.folder() / (name + ".pads")).string(), "--log_file", name + ".log"},
                  kHeadlessGl33);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  return {sound::test::ReadCaptureFile(sandbox.folder() / (name + ".wav")),
          sandbox.ReadFile(name + ".log")};
}

// What the full run adds to the title-only one over video frames [begin, end): one
// channel of the difference.
std::vector<float> Added(const ScriptedRun& full, const ScriptedRun& title, int begin, int end) {
  std::vector<float> added;
  for (size_t n = size_t(begin) * kSamplesPerVideoFrame; n < size_t(end) * kSamplesPerVideoFrame;
       ++n) {
    added.push_back(full.capture.samples[2 * n] - title.capture.samples[2 * n]);
  }
  return added;
}

double RmsOf(const std::vector<float>& x, size_t begin, size_t end) {
  double sum = 0.0;
  for (size_t n = begin; n < end; ++n) {
    sum += double(x[n]) * x[n];
  }
  return end > begin ? std::sqrt(sum / double(end - begin)) : 0.0;
}

TEST(MenuSoundsRun, EveryPressIsHeardAndTheMusicFollowsTheGame) {
  ProgramSandbox sandbox;
  std::string script = "0 0 -\n" + Tap(kTitlePress, "A");
  const ScriptedRun title = RunScript(sandbox, "title", script);
  for (const Press& press : kMenuPresses) {
    script += Tap(press.frame, press.buttons);
  }
  const ScriptedRun full = RunScript(sandbox, "menus", script);
  ASSERT_EQ(full.capture.channels, 2u);
  ASSERT_EQ(full.capture.frames(), size_t{kFrames} * kSamplesPerVideoFrame);
  ASSERT_EQ(title.capture.frames(), full.capture.frames());

  for (const ScriptedRun* run : {&title, &full}) {
    EXPECT_NE(run->log.find("Sound ids bound: 61 of 63 cues, 18 of 18 variables"),
              std::string::npos);
    for (const char* bank : {"primary.sbk: ", "secondary.sbk: "}) {
      const size_t line = run->log.find(bank);
      ASSERT_NE(line, std::string::npos) << bank;
      EXPECT_NE(run->log.substr(line, 80).find("(0 of unknown kind)"), std::string::npos)
          << run->log.substr(line, 80);
    }
    EXPECT_EQ(run->log.find("[audio] [warning]"), std::string::npos) << run->log;
    const std::vector<float>& samples = run->capture.samples;
    EXPECT_TRUE(std::none_of(samples.begin(), samples.end(),
                             [](float s) { return std::isnan(s) || std::fabs(s) >= 0.99f; }));
  }
  // The front-end music, alone in the title-only run, is heard in every second.
  for (int second = 0; second < kFrames / 60; ++second) {
    EXPECT_GT(Rms(title.capture, 0, second * 60, second * 60 + 60), 0.01) << "second " << second;
  }
  // Equal until the first menu press.
  EXPECT_TRUE(std::equal(
      title.capture.samples.begin(),
      title.capture.samples.begin() + ptrdiff_t{kFirstMenuPress} * kSamplesPerVideoFrame * 2,
      full.capture.samples.begin()));

  // Each press starts a new sound: what the full run adds jumps within four frames.
  const std::vector<float> added = Added(full, title, 0, kFrames);
  const size_t frame = kSamplesPerVideoFrame;
  for (const Press& press : kMenuPresses) {
    const size_t at = size_t(press.frame) * frame;
    const double before = RmsOf(added, at - 8 * frame, at);
    const double after = RmsOf(added, at, at + kOnsetFrames * frame);
    EXPECT_GT(after, 2.0 * before + 0.002) << press.buttons << " at frame " << press.frame;
  }
  // Cursor (420), select (580) and back (640) sound unlike one another: the first 20 frames
  // of each, at their own levels, differ by much of their energy.
  auto sound_at = [&](int start) {
    std::vector<float> x(added.begin() + ptrdiff_t(start) * ptrdiff_t(frame),
                         added.begin() + ptrdiff_t(start + 20) * ptrdiff_t(frame));
    const double level = RmsOf(x, 0, x.size());
    for (float& s : x) {
      s = static_cast<float>(s / level);
    }
    return x;
  };
  const std::vector<float> cursor = sound_at(420), select = sound_at(580), back = sound_at(640);
  auto unlike = [](const std::vector<float>& a, const std::vector<float>& b) {
    std::vector<float> d(a.size());
    std::transform(a.begin(), a.end(), b.begin(), d.begin(), std::minus<>());
    return RmsOf(d, 0, d.size());
  };
  EXPECT_GT(unlike(cursor, select), 0.5);
  EXPECT_GT(unlike(cursor, back), 0.5);
  EXPECT_GT(unlike(select, back), 0.5);

  // Two to four seconds into the game its music is not the front end's.
  const int from = kGameStartPress + 120;
  const int to = kGameStartPress + 240;
  EXPECT_GT(RmsOf(Added(full, title, from, to), 0, size_t(to - from) * frame),
            0.3 * Rms(title.capture, 0, from, to));
}

}  // namespace
}  // namespace starvane
