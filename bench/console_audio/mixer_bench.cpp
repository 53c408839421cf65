// Mixer cost per 256-sample frame, as a fraction of the frame's real time (5.33 ms):
// 100 source voices of which 10 play, 20 submixes over four stages with two small
// effects each, optionally with the library's reverb on two of them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <new>
#include <vector>

#include "console/audio/audio_library.h"
#include "console/audio/effect_descriptors.h"
#include "console/audio/effect_registry.h"
#include "console/audio/pcm_format.h"

namespace console {
namespace {

// Builds a fixed web of voices and times how long the library takes to render one frame of it. The
// scene's constructor starts the library, registers the smoother by name, makes the submixes with
// their effect chains, links them stage to stage and then attaches the sources. The benchmark loop
// only calls Render, so none of that set-up is in the figure.
constexpr double kFrameSeconds = static_cast<double>(kAudioFrameSamples) / kAudioSampleRate;

// A one-pole smoother on every channel: about what a small title filter costs.
class SmallEffect final : public AudioEffect {
 public:
  static int32_t Create(const EffectInitRecord*, EffectAllocator* allocator, AudioEffect** out) {
    void* block = allocator->Alloc(sizeof(SmallEffect));
    *out = block != nullptr ? new (block) SmallEffect() : nullptr;
    return kEffectOk;
  }
  static int32_t QuerySize(const EffectInitRecord*, uint32_t* size) {
    *size = sizeof(SmallEffect);
    return kEffectOk;
  }
  // The effect keeps no reference count: both calls return fixed numbers, and Release never
  // destroys the object.
  uint32_t AddRef() override { return 2; }
  uint32_t Release() override { return 0; }
  int32_t GetInfo(EffectInfo* info) override {
    info->buffer_mode = 1;
    info->count = 1;
    return kEffectOk;
  }
  int32_t GetParameter(uint8_t, uint32_t, ParameterValue* out) override {
    *out = ParameterValue{};
    return kEffectBadParameter;
  }
  int32_t SetParameter(uint8_t, uint32_t, const void*) override { return kEffectOk; }
  int32_t GetInit(uint32_t* word) override {
    *word = 0;
    return kEffectOk;
  }
  // Filters the input buffer in place and ignores the output buffer. Channels lie one after
  // another, so channel 2 begins at sample 512. Each channel's last value carries into the next
  // call, which keeps the smoothing unbroken across frames.
  int32_t Process(AudioBuffer* input, AudioBuffer*) override {
    AudioBufferDescriptor descriptor;
    AudioGetBufferDescriptor(input, &descriptor);
    for (uint8_t channel = 0; channel < descriptor.channel_count; ++channel) {
      float* run = descriptor.samples + channel * kAudioFrameSamples;
      float state = state_[channel];
      for (uint32_t i = 0; i < kAudioFrameSamples; ++i) {
        // Each sample closes a fifth of the gap to the input: from 0 towards a steady 1 it gives
        // 0.2, 0.36, 0.488.
        state += 0.2f * (run[i] - state);
        run[i] = state;
      }
      state_[channel] = state;
    }
    return kEffectOk;
  }

 private:
  float state_[kAudioMaxChannels] = {};
};

class MixerScene {
 public:
  explicit MixerScene(int reverbs) {
    AudioInitRecord record;
    AudioInitialize(&record);
    // The class must be registered before the first submix is made, since the chains refer to it
    // by this name.
    RegisterEffectClass({"BenchSmallEffect", &SmallEffect::Create, &SmallEffect::QuerySize});
    small_ = {"BenchSmallEffect", 0};
    const EffectDescriptor* plain[] = {&small_, &small_};
    const EffectDescriptor* with_reverb[] = {&small_, TitleEffectDescriptor(0)};
    for (int i = 0; i < 20; ++i) {
      // The first `reverbs` submixes get the reverb as their second effect: with 2, those are
      // submixes 0 and 1, at stages 0 and 1 of the same path.
      EffectChain chain{2, i < reverbs ? with_reverb : plain};
      SubmixVoiceDescription description;
      description.channels = i % 4 == 3 ? 6 : 1;
      description.stage = static_cast<uint8_t>(i % 4);
      description.effect_chain = &chain;
      AudioVoice* voice = nullptr;
      AudioCreateSubmixVoice(&description, &voice);
      submixes_.push_back(voice);
    }
    // Stages 0 to 2 feed the next stage's submix; stage 3 plays into the master mix.
    for (int i = 0; i < 20; ++i) {
      // Leaving out every fourth submix gives five separate paths: 0 to 3, 4 to 7 and so on up to
      // 19.
      if (i % 4 != 3) {
        Route(submixes_[i], submixes_[i + 1]);
      }
    }
    std::vector<float> tone(48000);
    for (size_t n = 0; n < tone.size(); ++n) {
      tone[n] = 0.25f * static_cast<float>(std::sin(n * 0.05));
    }
    pcm_.resize(tone.size() * 2);
    for (size_t n = 0; n < tone.size(); ++n) {
      // The tone peaks at 0.25, about 8191 as a 16-bit value, so the cast cannot overflow. Each
      // sample takes two bytes.
      EncodePcmSample(static_cast<int16_t>(tone[n] * 32767.0f), &pcm_[n * 2]);
    }
    for (int i = 0; i < 100; ++i) {
      SourceVoiceDescription description{kSampleTypePcm, 1, kAudioSampleRate, 0};
      AudioVoice* voice = nullptr;
      AudioCreateSourceVoice(&description, &voice);
      // The index takes only the values 0, 4, 8, 12 and 16, the stage 0 submixes; for every i that
      // is a multiple of 10 it is 0.
      Route(voice, submixes_[(i * 4) % 20]);
      if (i % 10 == 0) {
        // The packet points into pcm_, which must keep its size and place while the voices play.
        // Looping forever keeps them from running dry during a long run.
        WavePacket packet{pcm_.data(), static_cast<uint32_t>(pcm_.size()), kLoopForever, 0,
                          static_cast<uint32_t>(pcm_.size())};
        AudioVoiceSubmitPacket(voice, &packet, 1);
        AudioVoiceSetPitch(voice, static_cast<float>(i % 7) - 3.0f);
        AudioVoiceStart(voice, 0);
      }
      sources_.push_back(voice);
    }
  }
  // Sources go first, so no source is left routed to a submix that has been released.
  ~MixerScene() {
    for (AudioVoice* voice : sources_) {
      AudioVoiceRelease(voice);
    }
    for (AudioVoice* voice : submixes_) {
      AudioVoiceRelease(voice);
    }
  }

 private:
  // Links channel 0 to channel 0 at half gain. The map and its entries are locals, so the pointers
  // handed over hold only during the call.
  static void Route(AudioVoice* voice, AudioVoice* destination) {
    ChannelMapEntry entry{0, 0, 0.5f};
    ChannelMap map{1, &entry};
    VoiceOutputEntry output_entry{destination, &map};
    VoiceOutput output{1, &output_entry};
    AudioVoiceSetOutputMapping(voice, &output);
  }

  EffectDescriptor small_;
  std::vector<uint8_t> pcm_;
  std::vector<AudioVoice*> submixes_;
  std::vector<AudioVoice*> sources_;
};

void BM_MixerFrame(benchmark::State& state) {
  MixerScene scene(static_cast<int>(state.range(0)));
  std::vector<float> out(kAudioFrameSamples * kAudioMaxChannels);
  for (auto _ : state) {
    AudioOutput().Render(out.data(), kAudioFrameSamples);
    benchmark::DoNotOptimize(out.data());
  }
  // The rate flag divides the audio time rendered by the time spent, and the invert flag turns
  // that over: 0.1 ms a frame reads as about 0.019.
  state.counters["realtime_fraction"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrameSeconds,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixerFrame)->ArgName("reverbs")->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace console
