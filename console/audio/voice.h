// The library's voices. All of it is touched only with the engine lock held.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "console/audio/audio_types.h"
#include "console/audio/effect_chain_host.h"

namespace console::audio {

class Voice;

// One output of a voice: its destination and the gain of every input channel into every
// destination channel, as the channel map set it or routing set it since.
struct VoiceRoute {
  Voice* destination = nullptr;                                       // null: the master mix
  std::array<float, kAudioMaxChannels * kAudioMaxChannels> levels{};  // [input][output]
  std::array<bool, kAudioMaxChannels * kAudioMaxChannels> mapped{};   // named by the channel map

  float level(uint8_t input, uint8_t output) const {
    return levels[input * kAudioMaxChannels + output];
  }
  void Map(uint8_t input, uint8_t output, float level) {
    levels[input * kAudioMaxChannels + output] = level;
    mapped[input * kAudioMaxChannels + output] = true;
  }
  // Sets the level of every mapped input channel into `output`.
  void SetRoutedLevel(uint8_t output, float level);
};

class Voice {
 public:
  enum class Kind : uint8_t { kSource, kSubmix };

  Voice(Kind kind, uint8_t channels) : kind_(kind), channels_(channels) {}
  virtual ~Voice() = default;

  Kind kind() const { return kind_; }
  uint8_t channels() const { return channels_; }

  float volume = 1.0f;
  float applied_volume = 1.0f;  // where the last frame's volume ramp ended
  std::vector<VoiceRoute> routes;

 private:
  Kind kind_;
  uint8_t channels_;
};

// What a source voice plays, in frames of the voice's channels.
struct Packet {
  const uint8_t* data = nullptr;
  uint32_t frames = 0;
  uint32_t loop_begin = 0;
  uint32_t loop_end = 0;
  uint32_t loops_left = 0;  // kLoopForever loops until stopped
  bool compressed = false;
};

class SourceVoice final : public Voice {
 public:
  SourceVoice(uint8_t sample_type, uint8_t channels, uint32_t sample_rate);

  bool compressed() const { return sample_type_ == kSampleTypeXma; }
  bool running() const { return started && has_packet; }
  void SetPitch(float semitones);

  bool started = false;
  bool has_packet = false;
  Packet packet;
  uint64_t position = 0;  // frames, 32.32 fixed point
  uint64_t step = 0;      // frames advanced per output sample, 32.32 fixed point
  bool sounding = false;  // rendered in the mixer's last frame

 private:
  uint8_t sample_type_;
  uint32_t sample_rate_;
};

class SubmixVoice final : public Voice {
 public:
  SubmixVoice(uint8_t channels, uint8_t stage);

  uint8_t stage() const { return stage_; }
  float* samples() { return samples_.data(); }

  EffectChainHost chain;

 private:
  uint8_t stage_;
  std::vector<float> samples_;  // channel after channel, kAudioFrameSamples each
};

}  // namespace console::audio
