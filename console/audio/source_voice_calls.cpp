/*
 * The library's calls for source voices: they check the caller's arguments, find the voice in the
 * engine under the engine lock, and change its state or report it. Submitting a packet and
 * starting are separate steps that may come in either order, since a voice runs only when it has
 * both. When the packet has played out or the voice is stopped, both are cleared and both are
 * needed again. No sound is produced here; the calls only set the state that rendering reads.
 */
#include <cmath>

#include "console/audio/audio_library.h"
#include "console/audio/engine.h"
#include "console/audio/engine_lock.h"
#include "console/audio/output_mapping.h"
#include "console/audio/pcm_format.h"
#include "console/audio/source_playback.h"
#include "kiln/logging/logging.h"

namespace console {
namespace {

constexpr uint32_t kMinSampleRate = 1000;
constexpr uint32_t kMaxSampleRate = 192000;

uint32_t Category() {
  return KILN_LOG_CATEGORY("audio");
}

// Channels of a valid description, or 0.
uint8_t DescribedChannels(const SourceVoiceDescription& description) {
  // For PCM, count is the number of channels. The compressed type must have a count of exactly 1
  // and gives its channels in stream_channels. Any other type leaves 0, which the caller treats as
  // a refusal.
  uint8_t channels = 0;
  if (description.sample_type == kSampleTypePcm) {
    channels = description.count;
  } else if (description.sample_type == kSampleTypeXma && description.count == 1) {
    channels = description.stream_channels;
  }
  bool rate_ok =
      description.sample_rate >= kMinSampleRate && description.sample_rate <= kMaxSampleRate;
  return channels >= 1 && channels <= kAudioMaxChannels && rate_ok ? channels : 0;
}

void WarnCompressedOnce() {
  // A plain bool is enough because the one caller holds the engine lock.
  static bool warned = false;
  if (!warned) {
    warned = true;
    KILN_LOG_WARN(Category(), "Compressed wave data is not decoded; those sounds play silence");
  }
}

}  // namespace

int32_t AudioCreateSourceVoice(const SourceVoiceDescription* description, AudioVoice** voice) {
  // Once this check has passed, the caller's pointer is cleared before anything else can fail, so
  // a failed call leaves null there and not an old voice.
  if (voice == nullptr) {
    return kAudioInvalidArgument;
  }
  *voice = nullptr;
  AudioEngineLockGuard lock;
  audio::Engine& engine = audio::Engine::Get();
  if (!engine.initialized()) {
    KILN_LOG_WARN(Category(), "A source voice was asked for before the audio library started");
    return kAudioFailure;
  }
  uint8_t channels = description != nullptr ? DescribedChannels(*description) : 0;
  if (channels == 0) {
    KILN_LOG_WARN(Category(),
                  "Source voice refused: sample type, channels or rate out of "
                  "range (1 or 3; 1 to 6 channels; {} to {} Hz)",
                  kMinSampleRate, kMaxSampleRate);
    return kAudioInvalidArgument;
  }
  auto source = std::make_unique<audio::SourceVoice>(description->sample_type, channels,
                                                     description->sample_rate);
  // Gives the new voice an output from the start, chosen by its channel count.
  source->routes.push_back(audio::DefaultRoute(channels));
  *voice = engine.AddSource(std::move(source));
  return kAudioOk;
}

int32_t AudioVoiceSubmitPacket(AudioVoice* voice, const WavePacket* packet, uint32_t packet_count) {
  AudioEngineLockGuard lock;
  audio::SourceVoice* source = audio::Engine::Get().FindSource(voice);
  // A voice holds one packet at a time and has no queue: a second is refused until the first has
  // played out or been stopped.
  if (source == nullptr || packet == nullptr || packet_count != 1 || source->has_packet) {
    return kAudioInvalidArgument;
  }
  audio::Packet prepared;
  // Prepared into a local, so a refused packet leaves the voice as it was.
  int32_t result = audio::PreparePacket(*source, *packet, &prepared);
  if (result < 0) {
    return result;
  }
  if (prepared.compressed) {
    WarnCompressedOnce();
  }
  source->packet = prepared;
  source->has_packet = true;
  // Position is an offset into the packet, so a new one starts from its first frame. If the voice
  // was already started, it runs from here on.
  source->position = 0;
  return kAudioOk;
}

int32_t AudioVoiceStart(AudioVoice* voice, uint32_t flags) {
  AudioEngineLockGuard lock;
  audio::SourceVoice* source = audio::Engine::Get().FindSource(voice);
  if (source == nullptr || flags != 0) {
    return kAudioInvalidArgument;
  }
  // Succeeds without a packet too; the voice then begins once one is submitted.
  source->started = true;
  return kAudioOk;
}

int32_t AudioVoiceStopNow(AudioVoice* voice) {
  AudioEngineLockGuard lock;
  audio::SourceVoice* source = audio::Engine::Get().FindSource(voice);
  if (source == nullptr) {
    return kAudioInvalidArgument;
  }
  audio::StopSource(*source);
  return kAudioOk;
}

int32_t AudioVoiceGetState(AudioVoice* voice, AudioVoiceState* state) {
  // The state is cleared before the lookup, so an unknown voice reports no flags along with the
  // error.
  if (state == nullptr) {
    return kAudioInvalidArgument;
  }
  *state = AudioVoiceState{};
  AudioEngineLockGuard lock;
  audio::SourceVoice* source = audio::Engine::Get().FindSource(voice);
  if (source == nullptr) {
    return kAudioInvalidArgument;
  }
  state->flags = source->running() ? kVoiceStateRunning : 0;
  return kAudioOk;
}

uint32_t AudioVoiceQueryCount(AudioVoice* voice) {
  AudioEngineLockGuard lock;
  audio::SourceVoice* source = audio::Engine::Get().FindSource(voice);
  if (source == nullptr || !source->has_packet || source->compressed()) {
    return 0;
  }
  // Gives the place in the data in bytes, not the total played: it falls back when a loop wraps
  // and is 0 once the packet is gone. The fraction is dropped, so 100.5 frames of 16-bit stereo
  // give 100 * 2 * 2 = 400.
  auto frame = static_cast<uint32_t>(source->position >> 32);
  return frame * source->channels() * kPcmBytesPerSample;
}

int32_t AudioVoiceSetPitch(AudioVoice* voice, float semitones) {
  AudioEngineLockGuard lock;
  audio::SourceVoice* source = audio::Engine::Get().FindSource(voice);
  // NaN would pass through the clamp in SetPitch and reach llround, which has no defined result
  // for it. Infinities are clamped there.
  if (source == nullptr || std::isnan(semitones)) {
    return kAudioInvalidArgument;
  }
  source->SetPitch(semitones);
  return kAudioOk;
}

}  // namespace console
