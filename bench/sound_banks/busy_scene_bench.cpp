// The cost of one video frame of the busy scene on the packed banks: both bank updates
// (with the scene's cue and variable calls), and the mixer rendering its 800 samples.
#include <memory>

#include <benchmark/benchmark.h>

#include "console/audio/audio_library.h"
#include "kiln/audio/sdl/sdl_audio_system.h"
#include "tests/sound_banks/capture_file.h"  // kSamplesPerVideoFrame
#include "tests/sound_banks/sound_scenes.h"
#include "tests/sound_banks/title_sound.h"

namespace starvane::sound::test {
namespace {

// The engine and both banks on a manual back end, stepped through the busy part of the scene.
class BusyScene {
 public:
  BusyScene() {
    kiln::audio::sdl::SDLAudioOptions options;
    options.clock = kiln::audio::sdl::AudioClock::kManual;
    back_end_ = kiln::audio::sdl::SDLAudioSystem::Create(options);
    kiln::audio::SetActiveAudioSystem(back_end_.get());
    fault_ = sound_.Start(STARVANE_GAMEDATA_DIR);
    back_end_->SetSource(&console::AudioOutput());
    for (frame_ = 0; frame_ < kWarmUpFrames; ++frame_) {
      Step();
      Render();
    }
  }
  ~BusyScene() {
    kiln::audio::SetActiveAudioSystem(nullptr);
    back_end_->SetSource(nullptr);
  }

  const std::string& fault() const { return fault_; }
  void Step() {
    BusySceneFrame(kWarmUpFrames + frame_++ % (kBusyScenePauseFrame - kWarmUpFrames));
    TitleSound::Frame();
  }
  void Render() { back_end_->Render(kSamplesPerVideoFrame); }

 private:
  static constexpr uint32_t kWarmUpFrames = 120;  // every loop up, the one-shots overlapping

  std::unique_ptr<kiln::audio::AudioSystem> back_end_;
  TitleSound sound_;
  std::string fault_;
  uint32_t frame_ = 0;
};

void BM_BusySceneBankUpdates(benchmark::State& state) {
  BusyScene scene;
  if (!scene.fault().empty()) {
    state.SkipWithError(scene.fault().c_str());
    return;
  }
  for (auto _ : state) {
    scene.Step();
    state.PauseTiming();
    scene.Render();  // the one-shots end as in the game
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BusySceneBankUpdates)->Unit(benchmark::kMicrosecond);

// A core's share is one frame's time over the 1/60 s its 800 samples last: 60 over frames_per_s.
void BM_BusySceneMixer(benchmark::State& state) {
  BusyScene scene;
  if (!scene.fault().empty()) {
    state.SkipWithError(scene.fault().c_str());
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    scene.Step();
    state.ResumeTiming();
    scene.Render();
  }
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BusySceneMixer)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace starvane::sound::test
