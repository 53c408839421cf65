// Fixtures for the effect tests: an allocator that owns its blocks, frames of samples,
// parameter shorthands and a tuning with textbook constants.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "console/audio/audio_effect.h"
#include "sound/effects/effect_factory.h"
#include "sound/effects/effect_tuning.h"

namespace starvane::testing {

constexpr uint32_t kN = console::kAudioFrameSamples;
constexpr double kPi = 3.14159265358979323846;

// Hands out zeroed, suitably aligned blocks and frees them when it goes away; with
// `fail` set it answers every request with null.
class TestAllocator final : public console::EffectAllocator {
 public:
  explicit TestAllocator(bool fail = false) : fail_(fail) {}
  void* Alloc(uint32_t byte_size) override;

  std::vector<uint32_t> requests;

 private:
  struct Free {
    void operator()(void* block) const { std::free(block); }
  };
  bool fail_;
  std::vector<std::unique_ptr<void, Free>> blocks_;
};

// Creates an effect through its factory in `allocator`'s memory.
template <typename Effect, typename... Tuning>
Effect* Make(TestAllocator& allocator, const Tuning&... tuning) {
  const console::EffectInitRecord init{0, 0x1234};
  console::AudioEffect* effect = nullptr;
  CreateEffect<Effect>(&init, &allocator, &effect, tuning...);
  return static_cast<Effect*>(effect);
}

// A frame of `channels` x 256 samples.
struct Frame {
  explicit Frame(uint32_t channels, float value = 0.0f)
      : channel_count(channels), samples(channels * kN, value) {}

  float* Channel(uint32_t c) { return samples.data() + c * kN; }
  float& At(uint32_t c, uint32_t n) { return samples[c * kN + n]; }
  // Processes the frame in place, in the buffer the mixer would pass for it.
  int32_t Through(console::AudioEffect& effect);

  uint32_t channel_count;
  std::vector<float> samples;
};

int32_t Set(console::AudioEffect& effect, uint8_t index, float value);
float Get(console::AudioEffect& effect, uint8_t index);

// Runs `signal` (one channel, copied to every channel of the frame) through `effect`
// frame by frame and returns channel `channel` of the output.
std::vector<float> Stream(console::AudioEffect& effect, const std::vector<float>& signal,
                          uint32_t channels = 1, uint32_t channel = 0);

std::vector<float> Sine(double cycles_per_sample, float amplitude, uint32_t length);

// Amplitude of the component at `cycles_per_sample` over samples [first, end) of `signal`.
double AmplitudeAt(const std::vector<float>& signal, double cycles_per_sample, uint32_t first);

double Decibels(double ratio);

// Textbook constants: the cookbook's biquad numbers, a biquad cutoff of 1.0 at 0.9 of the
// Nyquist angle, the one-pole cutoff scale at pi.
AudioEffectTuning TestTuning();

// Sets the global bypass byte for a scope.
class BypassScope {
 public:
  BypassScope() { console::EffectBypass = 1; }
  ~BypassScope() { console::EffectBypass = 0; }
};

}  // namespace starvane::testing
