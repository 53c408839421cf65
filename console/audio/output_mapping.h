// Turning the callers' output mapping and routing records into a voice's routes.
#pragma once

#include <vector>

#include "console/audio/audio_types.h"
#include "console/audio/voice.h"
#include "console/audio/voice_table.h"

namespace console::audio {

// The route of a new voice: into the master mix, channel i to master channel i, a mono
// voice to front left and right.
VoiceRoute DefaultRoute(uint8_t channels);

uint8_t DestinationChannels(const VoiceRoute& route);

// The routes `record` describes for `voice`, or kAudioInvalidArgument (logged) for a
// record that names no voice, a destination that is not a later submix, or a level that
// is not finite; `routes` is then left as it was.
int32_t BuildRoutes(const Voice& voice, const VoiceOutput& record, const VoiceTable& voices,
                    std::vector<VoiceRoute>* routes);

// Sets the levels of the voice's existing routes into each routed channel, for the input
// channels their channel maps named there; on kAudioInvalidArgument nothing changes.
int32_t ApplyRouting(Voice& voice, const OutputRouting& routing);

}  // namespace console::audio
