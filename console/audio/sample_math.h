// Small loops over planar sample runs shared by the mixer's stages.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console::audio {

// Replaces NaN and infinite samples by 0; returns whether there were any.
bool ZeroNonFinite(float* samples, size_t count);

// Scales `channels` runs of kAudioFrameSamples by a gain moving linearly from `from` (at
// the frame's start) to `to` (at its last sample).
void ApplyGainRamp(float* samples, uint8_t channels, float from, float to);

}  // namespace console::audio
