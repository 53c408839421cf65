/*
 * Process first overwrites channels 2 and 3 with the difference signal, then measures the frame,
 * derives a target gain from the two levels and ramps channels 2 and 3 in place. The measurement
 * depends on that order, since it reads the rebuilt channels. State carried between frames is the
 * pair of energy windows with their shared position, and the last target gain, from which the next
 * ramp starts.
 */
#include "sound/effects/level_effect.h"

#include <cmath>

#include "console/audio/engine_lock.h"
#include "sound/effects/parameters.h"

namespace starvane {

LevelEffect::LevelEffect(uint32_t init_word, const LevelTuning& tuning)
    : CountedEffect(init_word),
      tuning_(&tuning),
      sensitivity_(tuning.sensitivity_default),
      response_(tuning.response_default) {}

int32_t LevelEffect::SetParameter(uint8_t index, uint32_t /*kind*/, const void* value) {
  console::AudioEngineLockGuard lock;
  float* field = nullptr;
  ParameterRange range = kUnitRange;
  // The switch only picks the field and its range, so one check below serves all three parameters
  // and a refused value changes nothing.
  switch (index) {
    case 0:
      field = &sensitivity_;
      range = tuning_->sensitivity;
      break;
    case 1:
      field = &response_;
      range = tuning_->response;
      break;
    case 2:
      field = &amount_;
      break;
    default:
      return console::kEffectBadParameter;
  }
  const std::optional<float> v = ReadParameterValue(value);
  if (!v || !range.Contains(*v)) {
    return console::kEffectBadParameter;
  }
  *field = *v;
  return console::kEffectOk;
}

int32_t LevelEffect::GetParameter(uint8_t index, uint32_t /*kind*/, console::ParameterValue* out) {
  console::AudioEngineLockGuard lock;
  switch (index) {
    case 0:
      return AnswerFloat(out, sensitivity_);
    case 1:
      return AnswerFloat(out, response_);
    case 2:
      return AnswerFloat(out, amount_);
    default:
      return RefuseParameter(out);
  }
}

// The window position can stay where it is because all entries are now equal. With gain_ at zero,
// the next ramp starts from 1 - amount_.
void LevelEffect::ResetWindows() {
  front_energy_.fill(0.0f);
  difference_energy_.fill(0.0f);
  front_level_ = 0.0f;
  difference_level_ = 0.0f;
  gain_ = 0.0f;
}

void LevelEffect::MeasureLevels(const EffectFrame& frame) {
  const uint32_t k = window_position_;
  float front = 0.0f;
  for (uint32_t c = 0; c < 2; ++c) {
    for (const float x : frame.Channel(c)) {
      front = std::fma(x, x, front);
    }
  }
  float difference = 0.0f;
  for (uint32_t c = 2; c < 4; ++c) {
    for (const float x : frame.Channel(c)) {
      difference = std::fma(x, x, difference);
    }
  }
  front_energy_[k] = front;
  difference_energy_[k] = difference;
  // The windows are rings: after entry 63 the position returns to 0 and the oldest frame is
  // overwritten next.
  window_position_ = k + 1 == kWindowFrames ? 0 : k + 1;

  // Summing the whole window afresh each frame keeps rounding errors from building up, and a
  // replaced entry drops out completely.
  float front_sum = 0.0f;
  float difference_sum = 0.0f;
  for (uint32_t i = 0; i < kWindowFrames; ++i) {
    front_sum += front_energy_[i];
    difference_sum += difference_energy_[i];
  }
  front_level_ = std::sqrt(tuning_->energy_scale * front_sum);
  difference_level_ = std::sqrt(tuning_->energy_scale * difference_sum);
}

// Divides by the difference level, so the caller must rule out zero first. The result saturates:
// when b times curve_factor is 3, d is 0.25 and the gain is 0.75 of curve_scale.
float LevelEffect::TargetGain() const {
  const LevelTuning& t = *tuning_;
  const float q = 1.0f / difference_level_;
  float ratio = std::fma(front_level_, q, -t.ratio_offset);
  if (ratio > 1.0f) {
    ratio = 1.0f;
  }
  const float numerator = sensitivity_ * front_level_ * q;
  if (ratio <= 0.0f) {
    // The curve's limit as the ratio falls to zero, instead of an infinite or negative gain.
    return numerator > 0.0f ? t.curve_scale : 0.0f;
  }
  const float b = numerator / ratio;
  const float d = 1.0f / std::fma(b, t.curve_factor, 1.0f);
  return t.curve_scale * (1.0f - d);
}

int32_t LevelEffect::Process(console::AudioBuffer* input, console::AudioBuffer* /*output*/) {
  const EffectFrame frame = DescribeFrame(input);
  if (frame.channel_count < 4) {
    return console::kEffectOk;
  }
  const std::span<float, kFrameSamples> x0 = frame.Channel(0);
  const std::span<float, kFrameSamples> x1 = frame.Channel(1);
  const std::span<float, kFrameSamples> x2 = frame.Channel(2);
  const std::span<float, kFrameSamples> x3 = frame.Channel(3);
  for (uint32_t i = 0; i < kFrameSamples; ++i) {
    x2[i] = x0[i] - x1[i];
    // Channel 3 is channel 2 with its sign flipped, so both add the same energy to the difference
    // level.
    x3[i] = x1[i] - x0[i];
  }

  MeasureLevels(frame);
  if (!std::isfinite(front_level_) || !std::isfinite(difference_level_)) {
    // A non-finite frame would otherwise poison the windows for 64 frames.
    ResetWindows();
    return console::kEffectOk;
  }
  // Avoids the division by zero in TargetGain; gain_ keeps its value for the next frame.
  if (difference_level_ == 0.0f) {
    return console::kEffectOk;
  }

  const float g = TargetGain();
  const float s = gain_;
  // Blends the previous gain with unity: amount 0.25 and gain 0.8 give 0.2 + 0.75 = 0.95, and
  // amount 0 starts at 1.0.
  const float start = std::fma(amount_, s, 1.0f - amount_);
  // Goes the response share of the way from s to g: 0.5 between 0.2 and 0.6 gives 0.4.
  const float moved = std::fma(1.0f - response_, s, response_ * g);
  const float step = tuning_->ramp_factor * (moved - s);
  for (uint32_t n = 0; n < kFrameSamples; ++n) {
    const float ramp = start + static_cast<float>(n) * step;
    x2[n] = x2[n] * ramp;
    x3[n] = x3[n] * ramp;
  }
  gain_ = g;
  return console::kEffectOk;
}

}  // namespace starvane
