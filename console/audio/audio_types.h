// Records and result codes of the console audio library's calls. Voices run at 48000 Hz;
// submix voices and the master mix process 256-sample frames (kAudioFrameSamples).
#pragma once

#include <cstdint>

#include "console/audio/audio_effect.h"

namespace console {

// Negative results are failures.
constexpr int32_t kAudioOk = 0;
constexpr int32_t kAudioInvalidArgument = static_cast<int32_t>(0x80070057u);
constexpr int32_t kAudioFailure = static_cast<int32_t>(0x80004005u);

constexpr uint32_t kAudioSampleRate = 48000;
constexpr uint8_t kAudioMaxChannels = 6;

// A voice handle. Handles are never dereferenced by callers; a released handle is
// refused by every call. Null names no voice (in an output record: the default output).
struct AudioVoice;

struct AudioInitRecord {
  uint8_t speaker_count = 6;  // channels of the master mix; only 6 is offered
  uint8_t stage_count = 10;   // submix stages: a submix's stage must be below it
};

// Sample types of source voices and wave-bank entries.
constexpr uint8_t kSampleTypePcm = 1;
constexpr uint8_t kSampleTypeXma = 3;

struct SourceVoiceDescription {
  uint8_t sample_type = kSampleTypePcm;
  uint8_t count = 0;            // PCM: channels (1..6); compressed: streams (1)
  uint32_t sample_rate = 0;     // PCM: the data's rate; compressed: the rate of stream 0
  uint8_t stream_channels = 0;  // compressed: channels of stream 0 (1..6)
};

// One packet of wave data, played in place: the data must stay valid while it plays.
// PCM data is 16-bit signed big-endian, channels interleaved (console/audio/pcm_format.h).
constexpr uint32_t kLoopForever = 0xFFFFFFFFu;
struct WavePacket {
  const uint8_t* data = nullptr;
  uint32_t length = 0;       // bytes
  uint32_t loop_count = 0;   // 0: play once; kLoopForever; n: n repeats of the loop
  uint32_t loop_start = 0;   // PCM: bytes from the start; compressed: not read
  uint32_t loop_length = 0;  // PCM: bytes; compressed: not read
  // Compressed only, not read (no decoder plays compressed data): the loop's two 2-bit
  // sub-positions, the second one plus 1.
  uint8_t loop_sub_a = 0;
  uint8_t loop_sub_b = 0;
};

// Bit 0 of `flags`: the voice is running (started, with a packet not yet played out).
constexpr uint8_t kVoiceStateRunning = 0x01;
struct AudioVoiceState {
  uint8_t flags = 0;
};

// Names the effect class (as registered in console/audio/effect_registry.h) that a chain
// position holds, and the init word its factory receives.
struct EffectDescriptor {
  const char* effect_class = nullptr;
  uint32_t init_word = 0;
};

// Positions hold descriptor pointers; a null pointer leaves its position empty (the
// position keeps its number; parameter calls on it fail with kAudioFailure).
struct EffectChain {
  uint8_t count = 0;
  const EffectDescriptor* const* descriptors = nullptr;
};

struct SubmixVoiceDescription {
  uint8_t channels = 0;                       // 1 or 6
  uint32_t sample_rate = kAudioSampleRate;    // only 48000
  uint8_t stage = 0;                          // submixes run by ascending stage
  const EffectChain* effect_chain = nullptr;  // may be null
};

// Output mapping: where a voice's output goes and with which channel levels. An entry
// whose destination is null names the voice's default output: the destination of its
// first current output, or the master mix when it has none.
struct ChannelMapEntry {
  uint8_t input_channel = 0;   // channel of the voice
  uint8_t output_channel = 0;  // channel of the destination
  float level = 0.0f;
};
struct ChannelMap {
  uint8_t entry_count = 0;
  const ChannelMapEntry* entries = nullptr;
};
struct VoiceOutputEntry {
  AudioVoice* destination = nullptr;
  const ChannelMap* channel_map = nullptr;
};
struct VoiceOutput {
  uint8_t entry_count = 0;
  const VoiceOutputEntry* entries = nullptr;
};

// Output routing: per-channel levels of an existing output. A level for a destination
// channel replaces the channel map's level of every input channel the map named into it;
// pairs the map did not name stay silent.
struct RoutingLevel {
  uint8_t output_channel = 0;
  float level = 0.0f;
};
struct RoutingLevels {
  uint8_t entry_count = 0;
  const RoutingLevel* entries = nullptr;
};
struct OutputRoutingEntry {
  uint8_t output_index = 0;  // 0: the voice's first output
  const RoutingLevels* levels = nullptr;
};
struct OutputRouting {
  uint8_t entry_count = 0;
  const OutputRoutingEntry* entries = nullptr;
};

}  // namespace console
