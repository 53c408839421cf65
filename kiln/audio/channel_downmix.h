// Turns the six-channel master mix into what an output plays.
#pragma once

#include <cstdint>

namespace kiln::audio {

// Gain of the centre and back channels in the stereo downmix (-3 dB, the usual
// broadcast fold-down); the low-frequency channel is left out of it.
constexpr float kDownmixSideGain = 0.70710678f;

// `master` holds `sample_count` frames of kMasterChannelCount interleaved floats; `out`
// receives `sample_count` frames of `output_channels` (2: stereo downmix, 6: a copy).
void ConvertMasterMix(const float* master, float* out, uint32_t sample_count,
                      uint32_t output_channels);

// `frames` frames of an output's `in_channels` (2, or 6 in the master mix's order) into
// `out_channels` (2 or 6): six channels downmixed to stereo as above, stereo played on the
// front pair of six with the other four silent, or a copy.
void ConvertOutputChannels(const float* in, uint32_t in_channels, float* out, uint32_t out_channels,
                           uint32_t frames);

}  // namespace kiln::audio
