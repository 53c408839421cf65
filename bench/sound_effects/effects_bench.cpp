// Cost of each title effect class on 1-, 2- and 6-channel voices, with the authored
// tuning: samples processed per second, and how many times faster than real time (48 kHz
// per channel) one effect runs (printed as a rate: "x_realtime=500/s" is 500 times).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

#include "console/audio/effect_registry.h"
#include "game/core/title_data.h"
#include "sound/effects/title_effect_classes.h"

namespace starvane {
namespace {

constexpr double kSampleRate = 48000.0;
constexpr uint32_t kFrame = console::kAudioFrameSamples;

const char* const kClasses[] = {
    "EchoEffect",           "SpectrumAnalyzerEffect", "WaveCaptureEffect",
    "SoftLimiterEffect",    "BiquadFilterEffect",     "BiquadFilterEffect2",
    "LevelEffect",          "ChorusEffect",           "FilterSettingsEffect",
    "RmsMeterEffect",       "PeakMeterEffect",        "OnePoleFilterEffect",
    "OnePoleFilterEffect2", "LongDelayEffect",        "ParameterBlockEffect",
    "CoefficientSetEffect", "CoefficientSetEffect2",
};

class BlockAllocator final : public console::EffectAllocator {
 public:
  void* Alloc(uint32_t byte_size) override {
    block_.reset(static_cast<std::byte*>(::operator new (byte_size, std::align_val_t{64})));
    return block_.get();
  }

 private:
  struct Free {
    void operator()(std::byte* block) const { ::operator delete (block, std::align_val_t{64}); }
  };
  std::unique_ptr<std::byte, Free> block_;
};

void RegisterWithAuthoredTuning() {
  std::ifstream file(STARVANE_TITLE_IMAGE, std::ios::binary);
  const std::vector<uint8_t> image(std::istreambuf_iterator<char>(file), {});
  RegisterTitleEffectClasses(BindAudioEffectTuning(TitleData(image)));
}

void ProcessFrames(benchmark::State& state, const char* class_name) {
  const uint32_t channels = static_cast<uint32_t>(state.range(0));
  BlockAllocator allocator;
  const console::EffectInitRecord init{};
  console::AudioEffect* effect = nullptr;
  console::FindEffectClass(class_name)->create(&init, &allocator, &effect);

  // Music-like material: two tones and a little of everything between channels.
  std::vector<float> source(channels * kFrame);
  for (size_t i = 0; i < source.size(); ++i) {
    source[i] = 0.3f * static_cast<float>(std::sin(0.05 * i) + 0.5 * std::sin(0.31 * i));
  }
  std::vector<float> samples(source.size());
  // Each frame starts from fresh material; the copy (at most 6 KB) is timed with it, as
  // pausing the timer would cost more than most effects.
  for (auto _ : state) {
    std::copy(source.begin(), source.end(), samples.begin());
    console::AudioBuffer buffer{samples.data(), static_cast<uint8_t>(channels)};
    effect->Process(&buffer, nullptr);
    benchmark::DoNotOptimize(samples.data());
  }
  const double processed = static_cast<double>(state.iterations()) * channels * kFrame;
  state.counters["samples/s"] = benchmark::Counter(processed, benchmark::Counter::kIsRate);
  state.counters["x_realtime"] =
      benchmark::Counter(processed / (kSampleRate * channels), benchmark::Counter::kIsRate);
}

const bool kRegistered = [] {
  RegisterWithAuthoredTuning();
  for (const char* name : kClasses) {
    benchmark::RegisterBenchmark(name, ProcessFrames, name)->Arg(1)->Arg(2)->Arg(6);
  }
  return true;
}();

}  // namespace
}  // namespace starvane
