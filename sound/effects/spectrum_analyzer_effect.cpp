/*
 * Sums the channels of a frame into a work array, transforms it there and publishes magnitudes in
 * a separate output block. Readers get the address of that block from GetParameter, so its
 * contents change under them with later frames unless they hold the spectrum lock while reading.
 */
#include "sound/effects/spectrum_analyzer_effect.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "sound/effects/parameters.h"
#include "sound/effects/spectrum_lock.h"

namespace starvane {

SpectrumAnalyzerEffect::SpectrumAnalyzerEffect(uint32_t init_word, const SpectrumTuning& tuning)
    : CountedEffect(init_word), tuning_(&tuning) {}

int32_t SpectrumAnalyzerEffect::GetParameter(uint8_t index, uint32_t /*kind*/,
                                             console::ParameterValue* out) {
  if (index != 0) {
    return RefuseParameter(out);
  }
  return AnswerBlock(out, output_.data(), sizeof(output_));
}

int32_t SpectrumAnalyzerEffect::SetParameter(uint8_t /*index*/, uint32_t /*kind*/,
                                             const void* /*value*/) {
  return console::kEffectOk;
}

int32_t SpectrumAnalyzerEffect::Process(console::AudioBuffer* input,
                                        console::AudioBuffer* /*output*/) {
  const std::optional<EffectFrame> frame = OpenFrameUnlessBypassed(input);
  // Without a frame or channels the output block keeps the last spectrum.
  if (!frame || frame->channel_count == 0) {
    return console::kEffectOk;
  }
  for (uint32_t n = 0; n < kFrameSamples; ++n) {
    // Channel 0 overwrites what the previous transform left here; later channels add. The zeros in
    // between make bin k of the 512-point transform equal bin k of the 256-sample frame.
    work_[2 * n] = frame->Channel(0)[n];
    work_[2 * n + 1] = 0.0f;
  }
  for (uint32_t c = 1; c < frame->channel_count; ++c) {
    const std::span<float, kFrameSamples> samples = frame->Channel(c);
    for (uint32_t n = 0; n < kFrameSamples; ++n) {
      work_[2 * n] += samples[n];
    }
  }
  // The transform runs on the private work array before the lock is taken, which keeps the locked
  // section short.
  RealFft(work_, *tuning_);

  // Bin k has its real part at k and its imaginary part at 512 - k; bin 0 is real.
  std::lock_guard lock(SpectrumLock());
  // This copy fills the upper half of the block; the lower half is then replaced by magnitudes
  // computed from work_, which stays intact.
  std::copy(work_.begin(), work_.end(), output_.begin());
  output_[0] = std::fabs(work_[0]);
  for (uint32_t k = 1; k < kFrameSamples; ++k) {
    const float re = work_[k];
    const float im = work_[kRealFftSize - k];
    output_[k] = std::sqrt(re * re + im * im);
  }
  return console::kEffectOk;
}

}  // namespace starvane
