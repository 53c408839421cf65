// The packed banks on the real audio library in manual mode, driven through the game's sound
// interface by two scripted scenes (sound_scenes.h): ten seconds of front end and the busy
// scene. Each capture's level profile (RMS per 100 ms window of both channels, and the peak)
// is written to <build>/tests/sound_banks/output/<scene>.levels and compared with the
// committed tests/sound_banks/reference/<scene>.levels; after a deliberate change of the
// sound data, copy the written profiles over the references.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "console/audio/audio_library.h"
#include "kiln/audio/sdl/sdl_audio_system.h"
#include "tests/sound_banks/capture_file.h"
#include "tests/sound_banks/sound_scenes.h"
#include "tests/sound_banks/title_sound.h"

namespace starvane::sound::test {
namespace {

constexpr uint32_t kChannels = 2;
// Scenes of whole mixer frames, so each one starts where the mixer starts a frame.
static_assert(kFrontEndFrames * kSamplesPerVideoFrame % 256 == 0);
static_assert(kBusySceneFrames * kSamplesPerVideoFrame % 256 == 0);
constexpr uint32_t kWindowFrames = 6;  // 100 ms of video frames
// Allowed drift from the reference: a fraction of the reference level plus a floor, so
// rounding differences between machines pass and any change of a sound does not.
constexpr double kRelativeTolerance = 0.05;
constexpr double kAbsoluteTolerance = 0.002;

struct LevelProfile {
  double peak = 0.0;
  std::vector<std::array<double, kChannels>> windows;
};

LevelProfile Measure(const CaptureFile& capture) {
  LevelProfile profile;
  for (float sample : capture.samples) {
    profile.peak = std::max(profile.peak, static_cast<double>(std::fabs(sample)));
  }
  const auto frames = static_cast<uint32_t>(capture.frames() / kSamplesPerVideoFrame);
  for (uint32_t begin = 0; begin + kWindowFrames <= frames; begin += kWindowFrames) {
    profile.windows.push_back({Rms(capture, 0, begin, begin + kWindowFrames),
                               Rms(capture, 1, begin, begin + kWindowFrames)});
  }
  return profile;
}

void Write(const LevelProfile& profile, const std::string& scene,
           const std::filesystem::path& path) {
  std::ofstream out(path);
  out << fmt::format("# {}: the peak, then the RMS of the left and right channels per 100 ms\n",
                     scene);
  out << fmt::format("peak {:.6f}\n", profile.peak);
  for (size_t w = 0; w < profile.windows.size(); ++w) {
    out << fmt::format("{} {:.6f} {:.6f}\n", w, profile.windows[w][0], profile.windows[w][1]);
  }
}

bool Read(const std::filesystem::path& path, LevelProfile* profile) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string first;
    if (!(fields >> first) || first[0] == '#') {
      continue;
    }
    if (first == "peak") {
      fields >> profile->peak;
    } else {
      std::array<double, kChannels> window{};
      fields >> window[0] >> window[1];
      profile->windows.push_back(window);
    }
  }
  return in.eof() && !profile->windows.empty();
}

bool Near(double actual, double reference) {
  return std::fabs(actual - reference) <= kRelativeTolerance * reference + kAbsoluteTolerance;
}

// Plays `frames` video frames of `scene` into a capture and answers its level profile.
CaptureFile Play(const std::string& scene, uint32_t frames, void (*script)(uint32_t)) {
  const std::filesystem::path capture_path =
      std::filesystem::path(STARVANE_TEST_OUTPUT_DIR) / (scene + ".wav");
  std::filesystem::create_directories(capture_path.parent_path());
  kiln::audio::sdl::SDLAudioOptions options;
  options.clock = kiln::audio::sdl::AudioClock::kManual;
  options.capture_path = capture_path.string();
  options.output_channels = kChannels;
  std::unique_ptr<kiln::audio::AudioSystem> back_end =
      kiln::audio::sdl::SDLAudioSystem::Create(options);
  kiln::audio::SetActiveAudioSystem(back_end.get());
  {
    TitleSound sound;
    const std::string fault = sound.Start(STARVANE_GAMEDATA_DIR);
    EXPECT_TRUE(fault.empty()) << fault;
    // The library starts once per program and hands itself only to the first back end.
    back_end->SetSource(&console::AudioOutput());
    for (uint32_t frame = 0; frame < frames && fault.empty(); ++frame) {
      script(frame);
      TitleSound::Frame();
      EXPECT_TRUE(back_end->Render(kSamplesPerVideoFrame));
    }
  }
  kiln::audio::SetActiveAudioSystem(nullptr);
  back_end->SetSource(nullptr);
  back_end.reset();
  return ReadCaptureFile(capture_path);
}

// Writes the profile beside the capture and compares it with the committed reference.
void ExpectReferenceLevels(const LevelProfile& profile, const std::string& scene) {
  const std::string file = scene + ".levels";
  Write(profile, scene, std::filesystem::path(STARVANE_TEST_OUTPUT_DIR) / file);
  LevelProfile reference;
  const std::filesystem::path reference_path =
      std::filesystem::path(STARVANE_SOURCE_DIR) / "tests/sound_banks/reference" / file;
  ASSERT_TRUE(Read(reference_path, &reference)) << reference_path << " cannot be read";
  ASSERT_EQ(profile.windows.size(), reference.windows.size());
  EXPECT_TRUE(Near(profile.peak, reference.peak))
      << "peak " << profile.peak << ", reference " << reference.peak;
  int reported = 0;
  for (size_t w = 0; w < reference.windows.size(); ++w) {
    for (uint32_t c = 0; c < kChannels; ++c) {
      if (!Near(profile.windows[w][c], reference.windows[w][c]) && reported++ < 8) {
        ADD_FAILURE() << scene << " window " << w << " channel " << c << ": RMS "
                      << profile.windows[w][c] << ", reference " << reference.windows[w][c];
      }
    }
  }
}

bool AnyNaN(const CaptureFile& capture) {
  return std::any_of(capture.samples.begin(), capture.samples.end(),
                     [](float s) { return std::isnan(s); });
}

TEST(GoldenMix, TenSecondsOfFrontEndMatchTheReference) {
  const CaptureFile capture = Play("front_end", kFrontEndFrames, &FrontEndFrame);
  ASSERT_EQ(capture.frames(), size_t{kFrontEndFrames} * kSamplesPerVideoFrame);
  EXPECT_FALSE(AnyNaN(capture));
  for (uint32_t second = 0; second < kFrontEndFrames / 60; ++second) {
    EXPECT_GT(Rms(capture, 0, second * 60, second * 60 + 60), 0.01)
        << "the music is heard in second " << second;
  }
  ExpectReferenceLevels(Measure(capture), "front_end");
}

TEST(GoldenMix, TheBusySceneStaysBelowFullScaleAndMatchesTheReference) {
  const CaptureFile capture = Play("busy_scene", kBusySceneFrames, &BusySceneFrame);
  ASSERT_EQ(capture.frames(), size_t{kBusySceneFrames} * kSamplesPerVideoFrame);
  EXPECT_FALSE(AnyNaN(capture));
  const LevelProfile profile = Measure(capture);
  EXPECT_LT(profile.peak, 0.99);
  const double playing = Rms(capture, 0, kBusyScenePauseFrame - 60, kBusyScenePauseFrame);
  const double paused = Rms(capture, 0, kBusyScenePauseFrame + 30, kBusySceneFrames);
  EXPECT_LT(paused, 0.8 * playing) << "the pause quietens the mix";
  ExpectReferenceLevels(profile, "busy_scene");
}

}  // namespace
}  // namespace starvane::sound::test
