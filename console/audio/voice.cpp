/*
 * Routing levels, pitch and construction of the voices.
 */
#include "console/audio/voice.h"

#include <algorithm>
#include <cmath>

#include "console/audio/audio_library.h"

namespace console::audio {

// Entries the channel map did not name are skipped, so routing cannot open a path the map left
// out.
void VoiceRoute::SetRoutedLevel(uint8_t output, float level) {
  for (size_t input = 0; input < kAudioMaxChannels; ++input) {
    const size_t index = input * kAudioMaxChannels + output;
    if (mapped[index]) {
      levels[index] = level;
    }
  }
}

SourceVoice::SourceVoice(uint8_t sample_type, uint8_t channels, uint32_t sample_rate)
    : Voice(Kind::kSource, channels), sample_type_(sample_type), sample_rate_(sample_rate) {
  SetPitch(0.0f);
}

void SourceVoice::SetPitch(float semitones) {
  // Source frames per output sample. 24000 Hz data at pitch 0 gives 0.5, stored as 0.5 * 2^32 =
  // 2147483648; each 12 semitones up doubles it, within the clamp.
  double ratio = static_cast<double>(sample_rate_) / kAudioSampleRate *
                 std::exp2(std::clamp(semitones, kMinPitch, kMaxPitch) / 12.0);
  step = static_cast<uint64_t>(std::llround(ratio * 4294967296.0));
}

SubmixVoice::SubmixVoice(uint8_t channels, uint8_t stage)
    : Voice(Kind::kSubmix, channels),
      stage_(stage),
      samples_(static_cast<size_t>(channels) * kAudioFrameSamples) {}

}  // namespace console::audio
