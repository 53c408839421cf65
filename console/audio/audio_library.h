// The console audio library: source voices that play wave packets in place, submix
// voices with effect chains, output mapping and routing, effect parameters, and the
// mixer that renders the six-channel master mix (front left and right, centre, low
// frequency, back left and right) at 48000 Hz in frames of 256 samples.
//
// Every call takes the recursive engine lock (console/audio/engine_lock.h) for its
// duration, so the calls may come from any thread. Results: kAudioOk, or a negative code
// (kAudioInvalidArgument for a bad handle, record or value; kAudioFailure otherwise).
#pragma once

#include <cstdint>

#include "console/audio/audio_types.h"
#include "kiln/audio/audio_system.h"

namespace console {

// Initialises the engine and attaches the mixer to the runtime's active audio back end,
// when there is one. A second call changes nothing and succeeds.
int32_t AudioInitialize(const AudioInitRecord* record);

// Source voices. A voice runs from AudioVoiceStart until its packet has played out (a
// looping packet never does) or AudioVoiceStopNow; compressed packets play silence.
int32_t AudioCreateSourceVoice(const SourceVoiceDescription* description, AudioVoice** voice);
// One packet at a time (`packet_count` 1): a voice that still holds one refuses another.
int32_t AudioVoiceSubmitPacket(AudioVoice* voice, const WavePacket* packet, uint32_t packet_count);
int32_t AudioVoiceStart(AudioVoice* voice, uint32_t flags);  // flags: 0
// Stops at once and discards the packet.
int32_t AudioVoiceStopNow(AudioVoice* voice);
int32_t AudioVoiceGetState(AudioVoice* voice, AudioVoiceState* state);
// The play position: bytes from the start of the packet's data (0 without a packet).
uint32_t AudioVoiceQueryCount(AudioVoice* voice);
// Semitones relative to the voice's own rate, clamped to [kMinPitch, kMaxPitch].
constexpr float kMinPitch = -96.0f;
constexpr float kMaxPitch = 24.0f;
int32_t AudioVoiceSetPitch(AudioVoice* voice, float semitones);

// Submix voices, with the effects their chain names (created from the effect registry).
int32_t AudioCreateSubmixVoice(const SubmixVoiceDescription* description, AudioVoice** voice);

// Calls on any voice. A new voice outputs to the master mix: channel i to master channel
// i, a mono voice to front left and right at kMonoDefaultLevel.
constexpr float kMonoDefaultLevel = 0.70710678f;
int32_t AudioVoiceSetVolume(AudioVoice* voice, float volume);
// Replaces the voice's outputs. Channel map entries naming a channel that the voice or
// the destination lacks are passed over. A submix may only feed submixes of a later
// stage (or the master mix).
int32_t AudioVoiceSetOutputMapping(AudioVoice* voice, const VoiceOutput* output);
// Sets per-channel levels of existing outputs, in place of their channel maps' levels;
// routing levels outside the destination's channels are passed over.
int32_t AudioVoiceSetOutputRouting(AudioVoice* voice, const OutputRouting* routing);
// Releases the voice, its effects and every output of other voices into it.
int32_t AudioVoiceRelease(AudioVoice* voice);

// Effect parameters of a submix voice's chain position. `kind` is kParameterKindFloat
// (`value` points at an f32; NaN is refused) or kParameterKindBlock (`value` points at a
// ParameterBlockDescriptor). A position at or beyond the chain gives
// kAudioInvalidArgument; otherwise the effect's own result is returned. A refused read
// writes a zero ParameterValue.
int32_t AudioVoiceSetParameters(AudioVoice* voice, uint8_t effect_index, uint32_t parameter,
                                uint32_t kind, const void* value);
int32_t AudioVoiceGetParameters(AudioVoice* voice, uint8_t effect_index, uint32_t parameter,
                                uint32_t kind, ParameterValue* value);

// The mixer as a source of the runtime's audio back end.
kiln::audio::AudioSource& AudioOutput();

}  // namespace console
