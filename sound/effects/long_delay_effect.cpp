#include "sound/effects/long_delay_effect.h"

#include <algorithm>
#include <cmath>

#include "sound/effects/parameters.h"

namespace starvane {
namespace {

constexpr uint32_t kLength = LongDelayEffect::kLineLength;

uint32_t Wrap(uint32_t position) {
  return position >= kLength ? position - kLength : position;
}

}  // namespace

LongDelayEffect::LongDelayEffect(uint32_t init_word, const LongDelayTuning& tuning)
    : CountedEffect(init_word),
      tuning_(&tuning),
      wet_level_(tuning.wet_default),
      delay_time_(tuning.delay_default),
      feedback_(tuning.feedback_default) {}

int32_t LongDelayEffect::SetDelayTime(const void* value) {
  const std::optional<float> v = ReadParameterValue(value);
  if (!v) {
    return console::kEffectBadParameter;
  }
  const float time = tuning_->delay_time.Clamp(*v);
  if (time == delay_time_) {
    return console::kEffectOk;
  }
  // The offset is never positive: the new distance is 256 + |offset| positions from the
  // read point, at most the whole line.
  const float offset = tuning_->time_to_offset * time;
  const uint32_t extra =
      static_cast<uint32_t>(std::clamp(-offset, 0.0f, static_cast<float>(kLength - kFrameSamples)));
  for (Line& line : lines_) {
    const uint32_t write = Wrap(line.read + kFrameSamples + extra);
    if (time > delay_time_) {
      // A longer delay exposes positions that were written long ago: silence them.
      for (uint32_t p = line.write; p != write; p = Wrap(p + 1)) {
        line.samples[p] = 0.0f;
      }
    }
    line.write = write;
  }
  delay_time_ = time;
  return console::kEffectOk;
}

int32_t LongDelayEffect::SetParameter(uint8_t index, uint32_t /*kind*/, const void* value) {
  switch (index) {
    case 0:
      return StoreClamped(dry_level_, value, kUnitRange);
    case 1:
      return StoreClamped(wet_level_, value, kUnitRange);
    case 2:
      return StoreClamped(send_level_, value, kUnitRange);
    case 3:
      return SetDelayTime(value);
    case 4:
      return StoreClamped(feedback_, value, kUnitRange);
    default:
      return console::kEffectBadParameter;
  }
}

int32_t LongDelayEffect::GetParameter(uint8_t index, uint32_t /*kind*/,
                                      console::ParameterValue* out) {
  switch (index) {
    case 0:
      return AnswerFloat(out, dry_level_);
    case 1:
      return AnswerFloat(out, wet_level_);
    case 2:
      return AnswerFloat(out, send_level_);
    case 3:
      return AnswerFloat(out, delay_time_);
    case 4:
      return AnswerFloat(out, feedback_);
    default:
      return RefuseParameter(out);
  }
}

void LongDelayEffect::Run(std::span<float, kFrameSamples> samples, Line& line) const {
  uint32_t read = line.read;
  uint32_t write = line.write;
  bool finite = true;
  for (float& x : samples) {
    // Read before writing: at the longest delay both points coincide, and the read must
    // give the sample written a whole line ago rather than the input just written.
    const float delayed = line.samples[read];
    const float entering = std::fma(delayed, feedback_, send_level_ * x);
    line.samples[write] = entering;
    finite = finite && std::isfinite(entering);
    x = std::fma(delayed, wet_level_, dry_level_ * x);
    read = read + 1 == kLength ? 0 : read + 1;
    write = write + 1 == kLength ? 0 : write + 1;
  }
  line.read = read;
  line.write = write;
  // A non-finite sample would otherwise circulate in the feedback for good.
  if (!finite) {
    line.samples.fill(0.0f);
  }
}

int32_t LongDelayEffect::Process(console::AudioBuffer* input, console::AudioBuffer* /*output*/) {
  const std::optional<EffectFrame> frame = OpenFrameUnlessBypassed(input);
  if (!frame) {
    return console::kEffectOk;
  }
  const uint32_t channels = frame->ChannelsUpTo(kEffectMaxChannels);
  for (uint32_t c = 0; c < channels; ++c) {
    Run(frame->Channel(c), lines_[c]);
  }
  return console::kEffectOk;
}

}  // namespace starvane
