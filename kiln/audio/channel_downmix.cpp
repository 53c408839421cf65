/*
 * Converts interleaved float frames between two and six channels, handing six-channel input to
 * ConvertMasterMix and treating other input as stereo.
 */
#include "kiln/audio/channel_downmix.h"

#include <algorithm>

#include "kiln/audio/audio_system.h"

namespace kiln::audio {

void ConvertMasterMix(const float* master, float* out, uint32_t sample_count,
                      uint32_t output_channels) {
  if (output_channels == kMasterChannelCount) {
    std::copy_n(master, sample_count * kMasterChannelCount, out);
    return;
  }
  for (uint32_t i = 0; i < sample_count; ++i) {
    const float* frame = master + i * kMasterChannelCount;
    float center = frame[kFrontCenter] * kDownmixSideGain;
    // The sum is not clamped: 1.0 in front, centre and back gives about 2.41.
    out[i * 2 + 0] = frame[kFrontLeft] + center + frame[kBackLeft] * kDownmixSideGain;
    out[i * 2 + 1] = frame[kFrontRight] + center + frame[kBackRight] * kDownmixSideGain;
  }
}

void ConvertOutputChannels(const float* in, uint32_t in_channels, float* out, uint32_t out_channels,
                           uint32_t frames) {
  if (in_channels == kMasterChannelCount) {
    ConvertMasterMix(in, out, frames, out_channels);
    return;
  }
  // Six-channel input has already returned, so equal counts here mean a stereo copy.
  if (out_channels == in_channels) {
    std::copy_n(in, frames * in_channels, out);
    return;
  }
  // The loop writes only the front pair, so the other four channels must be zeroed first.
  std::fill_n(out, frames * kMasterChannelCount, 0.0f);
  for (uint32_t i = 0; i < frames; ++i) {
    out[i * kMasterChannelCount + kFrontLeft] = in[i * 2 + 0];
    out[i * kMasterChannelCount + kFrontRight] = in[i * 2 + 1];
  }
}

}  // namespace kiln::audio
