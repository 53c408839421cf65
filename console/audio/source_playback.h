// Playing a source voice's packet: 16-bit PCM read in place, resampled by the voice's
// step (its rate over 48000 times its pitch) with four-point Hermite interpolation.
#pragma once

#include <cstdint>

#include "console/audio/audio_types.h"
#include "console/audio/voice.h"

namespace console::audio {

// Checks a packet against the voice's format and turns it into frames; kAudioOk or
// kAudioInvalidArgument (logged, naming what is wrong).
int32_t PreparePacket(const SourceVoice& voice, const WavePacket& packet, Packet* out);

// Writes the voice's next frame (channels runs of kAudioFrameSamples) and advances it.
// Once its packet has played out the voice stops and drops the packet.
void RenderSourceFrame(SourceVoice& voice, float* out);

// Drops the packet and stops the voice.
void StopSource(SourceVoice& voice);

}  // namespace console::audio
