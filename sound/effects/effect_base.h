// What every title effect shares: the counted head behind console::AudioEffect, the
// enabled byte with its switch parameter (for the classes that have one), and the start of
// a frame's processing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "console/audio/audio_effect.h"

namespace starvane {

constexpr uint32_t kFrameSamples = console::kAudioFrameSamples;

// Effects that keep state per channel keep it for the six channels of a submix voice;
// further channels of a wider frame pass through them untouched.
constexpr uint32_t kEffectMaxChannels = 6;

// One frame of a voice: 256 samples per channel, channel after channel, processed in place.
struct EffectFrame {
  float* samples = nullptr;
  uint32_t channel_count = 0;

  std::span<float, kFrameSamples> Channel(uint32_t channel) const {
    return std::span<float, kFrameSamples>(samples + channel * kFrameSamples, kFrameSamples);
  }
  // The channels an effect with per-channel state for `capacity` channels works on.
  uint32_t ChannelsUpTo(uint32_t capacity) const {
    return channel_count < capacity ? channel_count : capacity;
  }
};

// The frame the mixer hands to Process, read through the buffer descriptor.
EffectFrame DescribeFrame(console::AudioBuffer* input);

// True while the global EffectBypass byte is set.
bool EffectsBypassed();

// The frame to work on, or none while the bypass is set.
std::optional<EffectFrame> OpenFrameUnlessBypassed(console::AudioBuffer* input);

// The head of every effect: the init word it was created with and its reference count.
// The count only counts; the allocator's owner frees the memory.
class CountedEffect : public console::AudioEffect {
 public:
  uint32_t AddRef() override;
  uint32_t Release() override;
  int32_t GetInfo(console::EffectInfo* info) override;
  int32_t GetInit(uint32_t* init_word) override;

 protected:
  explicit CountedEffect(uint32_t init_word) : init_word_(init_word) {}
  ~CountedEffect() = default;

 private:
  uint32_t init_word_;
  uint32_t reference_count_ = 1;
};

// The head with the enabled byte of the classes that have an enable switch.
class SwitchedEffect : public CountedEffect {
 protected:
  using CountedEffect::CountedEffect;
  ~SwitchedEffect() = default;

  // The frame to work on, or none while the bypass is set or the effect is disabled.
  std::optional<EffectFrame> OpenFrame(console::AudioBuffer* input) const;

  // The enable-switch parameter: any value but 0.0 enables; it reads back as 1.0 or 0.0.
  int32_t SetSwitch(const void* value);
  int32_t GetSwitch(console::ParameterValue* out) const;

  bool enabled_ = true;
};

}  // namespace starvane
