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
    out[i * 2 + 0] = frame[kFrontLeft] + center + frame[kBackLeft] * kDownmixSideGain;
    out[i * 2 + 1] = frame[kFrontRight] + center + frame[kBackRight] * kDownmixSideGain;
  }
}

}  // namespace kiln::audio
