// The mixer as the runtime back end's source: whole frames rendered under the engine
// lock, handed out in whatever lengths the back end asks for.
#include <algorithm>
#include <array>

#include "console/audio/audio_library.h"
#include "console/audio/denormal_guard.h"
#include "console/audio/engine.h"
#include "console/audio/engine_lock.h"

namespace console {
namespace {

class MixerOutput final : public kiln::audio::AudioSource {
 public:
  void Render(float* interleaved, uint32_t sample_count) override {
    while (sample_count > 0) {
      if (left_ == 0) {
        {
          AudioEngineLockGuard lock;
          audio::DenormalGuard denormals;
          audio::Engine::Get().RenderFrame(frame_.data(), faults_);
        }
        if (!faults_.empty()) {
          faults_.Flush();
        }
        left_ = kAudioFrameSamples;
      }
      uint32_t count = std::min(sample_count, left_);
      uint32_t first = kAudioFrameSamples - left_;
      for (uint32_t i = 0; i < count; ++i) {
        for (uint32_t channel = 0; channel < kAudioMaxChannels; ++channel) {
          interleaved[i * kAudioMaxChannels + channel] =
              frame_[channel * kAudioFrameSamples + first + i];
        }
      }
      interleaved += static_cast<size_t>(count) * kAudioMaxChannels;
      sample_count -= count;
      left_ -= count;
    }
  }

 private:
  std::array<float, kAudioMaxChannels * kAudioFrameSamples> frame_{};
  uint32_t left_ = 0;  // samples of frame_ not handed out yet
  audio::EffectFaultLog faults_;
};

static_assert(kAudioMaxChannels == kiln::audio::kMasterChannelCount);
static_assert(kAudioSampleRate == kiln::audio::kSampleRate);

}  // namespace

kiln::audio::AudioSource& AudioOutput() {
  static MixerOutput* output = new MixerOutput();  // the back end may outlive statics
  return *output;
}

}  // namespace console
