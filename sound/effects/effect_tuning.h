// The constants of the title's effect classes, as data/title/audio_effects.toml holds them.
// Each class reads its own struct; constants the classes share (the filter constants of
// the [filter] table, the gain limit, the delay-time limit) are one stored value bound
// into every struct that uses it.
#pragma once

#include "sound/effects/parameters.h"

namespace starvane {

class TitleData;

struct EchoTuning {
  float delay_limit;          // upper limit of the delay parameters
  float delay_scale;          // delay value to samples
  double smoothing_constant;  // arctangent argument of the delay smoother
  float smoothing_gain;       // numerator factor of the delay smoother
  float fade_step;            // per-sample step of the fade out and in
  double frame_span;          // resampling positions run up to (not including) this
  double start_position;      // first resampling position of a frame
};

struct SpectrumTuning {
  float sqrt_constant;  // the transform's odd butterflies scale by 1/sqrt(this)
  float full_turn;      // angle of a full turn
  float triple_angle;   // factor of the triple-angle twiddles
  float scale;          // uniform scale of the transform's output
};

struct SoftLimiterTuning {
  ParameterRange gain;        // input and output gain
  float negative_sign;        // sign factor of negative samples
  float output_gain_default;  // output gain until parameter 2 is written
};

struct PeakMeterTuning {
  ParameterRange peak;  // values a reader may reset the peak to
};

struct BiquadParameterTuning {
  ParameterRange gain;
  ParameterRange cutoff;
  ParameterRange output_level;
  float cutoff_default;
};

struct BiquadTuning {
  BiquadParameterTuning parameters;
  float cutoff_angle;     // cutoff 1.0 as an angle in radians per sample
  double resonance_base;  // Q = base ^ (resonance * resonance_scale)
  float resonance_scale;
  float q_divisor;       // alpha = sin(w) / (q_divisor * Q)
  float cos_factor;      // a1 = cos_factor * cos(w) / a0
  float lowpass_ratio;   // b0 / b1 of the low-pass
  float highpass_ratio;  // b0 / b1 of the high-pass
};

struct OnePoleTuning {
  ParameterRange input_gain;
  ParameterRange cutoff;
  ParameterRange output_level;
  float cutoff_scale;      // cutoff to the argument of the arctangent
  float numerator_factor;  // factor of the numerator coefficient
};

struct LevelTuning {
  ParameterRange sensitivity;
  ParameterRange response;
  float sensitivity_default;
  float response_default;
  float energy_scale;  // applied to a 64-frame energy sum before its square root
  float ratio_offset;  // subtracted from the level ratio
  float curve_factor;  // factor of b in the saturating gain curve
  float curve_scale;   // the gain curve's limit
  float ramp_factor;   // frame gain change to per-sample ramp step
};

struct ChorusTuning {
  ParameterRange dry_gain;
  ParameterRange wet_gain;
  ParameterRange rate;
  ParameterRange feedback;
  float wet_default;
  float rate_default;
  float phase_step;        // phase advance per frame per unit of rate
  float phase_cycle;       // length of the phase cycle
  float lfo_scale;         // scale of the oscillator; the depth every frame forces
  float delay_scale;       // modulation value to delay samples
  float delay_offset;      // delay samples at the bottom of the sweep
  float feedback_setting;  // the feedback every frame forces
};

struct LongDelayTuning {
  ParameterRange delay_time;
  float wet_default;
  float delay_default;
  float feedback_default;
  float time_to_offset;  // delay time to (non-positive) position offset
};

struct BandSettingsTuning {
  ParameterRange overall;
  ParameterRange setting[5];
  float setting_default[5];
};

struct CoefficientSetTuning {
  BandSettingsTuning bands;
  float crossover_angle;  // crossover value to the angle in radians per sample
  float alpha_factor;     // alpha = alpha_factor * sin(w); also b0 / b1 of the low-pass
  float cos_factor;
  float highpass_ratio;
  float four_band_crossover_default[3];
  float three_band_crossover_default[2];
};

struct AudioEffectTuning {
  EchoTuning echo;
  SpectrumTuning spectrum;
  SoftLimiterTuning soft_limiter;
  PeakMeterTuning peak_meter;
  BiquadTuning biquad;
  BiquadParameterTuning filter_settings;
  OnePoleTuning one_pole;
  LevelTuning level;
  ChorusTuning chorus;
  LongDelayTuning long_delay;
  BandSettingsTuning parameter_block;
  CoefficientSetTuning coefficient_set;
};

// Reads every constant by name; a missing, ill-typed or inconsistent entry throws
// TitleDataError naming it.
AudioEffectTuning BindAudioEffectTuning(const TitleData& data);

}  // namespace starvane
