// Playing a source voice's packet: 16-bit PCM read in place, resampled by the voice's
// step (its rate over 48000 times its pitch) with four-point Hermite interpolation.
#pragma once

#include <cstdint>
#include <optional>

#include "console/audio/audio_types.h"
#include "console/audio/voice.h"

namespace console::audio {

// What makes a packet unplayable on a voice of `channels` PCM channels (or a compressed
// voice), with the value the fault names; none when it plays. Callers that know where the
// data comes from ask before they submit, so they can name it.
struct PacketFault {
  const char* what;
  uint32_t value;
};
std::optional<PacketFault> FindPacketFault(const WavePacket& packet, uint32_t channels,
                                           bool compressed);

// Checks a packet against the voice's format and turns it into frames; kAudioOk or
// kAudioInvalidArgument (logged, naming what is wrong).
int32_t PreparePacket(const SourceVoice& voice, const WavePacket& packet, Packet* out);

// Writes the voice's next frame (channels runs of kAudioFrameSamples) and advances it.
// Once its packet has played out the voice stops and drops the packet.
void RenderSourceFrame(SourceVoice& voice, float* out);

// Drops the packet and stops the voice.
void StopSource(SourceVoice& voice);

}  // namespace console::audio
