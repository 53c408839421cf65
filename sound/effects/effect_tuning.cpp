/*
 * Turns the flat, named entries of the title data into one AudioEffectTuning, checking that limits
 * and derived distances fit together. Entries used by several effects are read once into locals
 * and passed into each struct that needs them, so editing one entry can change several effects.
 * The structs are filled by position, so the order of the values here must match the field order
 * in the header. Any failed check leaves by exception, and no partly bound tuning is returned.
 */
#include "sound/effects/effect_tuning.h"

#include <algorithm>
#include <string>

#include "game/core/title_data.h"
#include "sound/effects/long_delay_effect.h"

namespace starvane {
namespace {

// Fails binding with a message naming the entries that do not fit together.
void Require(bool holds, const std::string& what) {
  if (!holds) {
    throw TitleDataError("audio effect data: " + what);
  }
}

ParameterRange Range(float lower, float upper, const char* name) {
  // Equal limits pass and pin the parameter to one value; a NaN limit fails the comparison and so
  // throws as well.
  Require(lower <= upper, std::string(name) + " has its lower limit above its upper limit");
  return ParameterRange{lower, upper};
}

EchoTuning BindEcho(const TitleData& d) {
  // Braced initializers run left to right, so the entries are looked up in field order. The double
  // fields are widened from floats and carry no more than float precision.
  EchoTuning t{d.GetFloat("echo.delay_limit"),        d.GetFloat("echo.delay_scale"),
               d.GetFloat("echo.smoothing_constant"), d.GetFloat("echo.smoothing_gain"),
               d.GetFloat("echo.fade_step"),          d.GetFloat("echo.frame_span"),
               d.GetFloat("echo.start_position")};
  // Start below span guarantees at least one resampling position per frame, and a span of at most
  // 256 keeps the positions within the frame's samples.
  Require(
      t.start_position >= 0.0 && t.start_position < t.frame_span && t.frame_span <= kFrameSamples,
      "echo.start_position and echo.frame_span must satisfy 0 <= start < span <= 256");
  Require(t.delay_limit >= 0.0f, "echo.delay_limit must not be negative");
  return t;
}

LongDelayTuning BindLongDelay(const TitleData& d, float time_max) {
  // The upper limit is the caller's chorus.rate_max, which is why a bad range is reported under
  // that name. The feedback default is likewise borrowed, from biquad.lowpass_ratio.
  LongDelayTuning t{Range(0.0f, time_max, "chorus.rate_max"), d.GetFloat("long_delay.wet_default"),
                    d.GetFloat("long_delay.delay_default"), d.GetFloat("biquad.lowpass_ratio"),
                    d.GetFloat("long_delay.time_to_offset")};
  // The longest delay gives the most negative offset, so testing it covers the whole range. The
  // bound is 48256 - 256 = 48000 samples: with a time_max of 2, for example, a factor of -24000
  // just passes and -24001 gives -48002 and throws. SetDelayTime clamps the distance too, but
  // there an oversized delay would be shortened silently.
  const float longest = t.time_to_offset * time_max;
  Require(t.time_to_offset <= 0.0f &&
              longest >= -static_cast<float>(LongDelayEffect::kLineLength - kFrameSamples),
          "long_delay.time_to_offset times chorus.rate_max must lie in -48000..0");
  return t;
}

}  // namespace

AudioEffectTuning BindAudioEffectTuning(const TitleData& d) {
  const float gain_min = d.GetFloat("biquad.gain_min");
  const float level_max = d.GetFloat("biquad.level_max");
  const float cutoff_min = d.GetFloat("biquad.cutoff_min");
  const float cutoff_angle = d.GetFloat("biquad.cutoff_angle");
  const float resonance_scale = d.GetFloat("biquad.resonance_scale");
  const float q_divisor = d.GetFloat("biquad.q_divisor");
  const float cos_factor = d.GetFloat("biquad.cos_factor");
  const float lowpass_ratio = d.GetFloat("biquad.lowpass_ratio");
  const float highpass_ratio = d.GetFloat("biquad.highpass_ratio");
  const float gain_limit = d.GetFloat("limiter.gain_limit");
  const float time_max = d.GetFloat("chorus.rate_max");
  // The shared ranges are checked before any struct is filled, and each is named after the entry
  // that supplies its varying limit.
  const ParameterRange gain = Range(gain_min, level_max, "biquad.gain_min");
  const ParameterRange cutoff = Range(cutoff_min, 1.0f, "biquad.cutoff_min");
  const ParameterRange level = Range(0.0f, level_max, "biquad.level_max");

  AudioEffectTuning t{};
  t.echo = BindEcho(d);
  t.spectrum =
      SpectrumTuning{d.GetFloat("spectrum.sqrt_constant"), d.GetFloat("spectrum.full_turn"),
                     d.GetFloat("spectrum.triple_angle"), d.GetFloat("spectrum.scale")};
  t.soft_limiter = SoftLimiterTuning{Range(0.0f, gain_limit, "limiter.gain_limit"),
                                     d.GetFloat("limiter.negative_sign"),
                                     d.GetFloat("limiter.output_gain_default")};
  // Reuses the limiter's checked gain range, so soft_limiter has to be filled first.
  t.peak_meter = PeakMeterTuning{t.soft_limiter.gain};

  t.biquad = BiquadTuning{BiquadParameterTuning{gain, cutoff, level, 1.0f},
                          cutoff_angle,
                          d.GetFloat("biquad.resonance_base"),
                          resonance_scale,
                          q_divisor,
                          cos_factor,
                          lowpass_ratio,
                          highpass_ratio};
  // Differs from the biquad's own parameters in two places: the cutoff may go down to 0.0, and its
  // default is lowpass_ratio instead of 1.0.
  t.filter_settings = BiquadParameterTuning{gain, kUnitRange, level, lowpass_ratio};
  t.one_pole = OnePoleTuning{gain, cutoff, level, cutoff_angle, lowpass_ratio};

  // The last four values are filter constants in other roles: resonance_scale is the ratio offset,
  // lowpass_ratio the curve factor, q_divisor the curve's limit and gain_min the ramp factor.
  // Retuning the filters therefore also changes this effect's gain.
  t.level = LevelTuning{kUnitRange,
                        Range(cutoff_min, d.GetFloat("level.response_max"), "level.response_max"),
                        d.GetFloat("level.sensitivity_default"),
                        d.GetFloat("level.response_default"),
                        d.GetFloat("level.energy_scale"),
                        resonance_scale,
                        lowpass_ratio,
                        q_divisor,
                        gain_min};

  // Used twice below: as the default wet gain and as the lower limit of the feedback range.
  const float wet_default = d.GetFloat("chorus.wet_default");
  t.chorus = ChorusTuning{level,
                          Range(d.GetFloat("chorus.wet_min"), level_max, "chorus.wet_min"),
                          Range(0.0f, time_max, "chorus.rate_max"),
                          Range(wet_default, 1.0f, "chorus.wet_default"),
                          wet_default,
                          d.GetFloat("chorus.rate_default"),
                          d.GetFloat("chorus.phase_step"),
                          d.GetFloat("chorus.phase_cycle"),
                          lowpass_ratio,
                          d.GetFloat("chorus.delay_scale"),
                          q_divisor,
                          d.GetFloat("chorus.feedback_setting")};
  t.long_delay = BindLongDelay(d, time_max);

  // Built as a local because both parameter_block and coefficient_set receive a copy.
  BandSettingsTuning bands{};
  bands.overall = level;
  bands.setting[0] = cutoff;
  bands.setting[1] = kUnitRange;
  bands.setting[2] = cutoff;
  bands.setting[3] = Range(d.GetFloat("band_split.setting3_min"),
                           d.GetFloat("band_split.setting3_max"), "band_split.setting3_min");
  bands.setting[4] = level;
  const float defaults[5] = {1.0f, lowpass_ratio, d.GetFloat("band_split.setting2_default"),
                             d.GetFloat("band_split.setting3_default"), 1.0f};
  // Arrays cannot be assigned, hence the copy; the five defaults line up with setting[0] to
  // setting[4].
  std::copy(std::begin(defaults), std::end(defaults), bands.setting_default);
  t.parameter_block = bands;

  const float low = d.GetFloat("band_split.crossover_low");
  const float mid = d.GetFloat("band_split.crossover_mid");
  const float high = d.GetFloat("band_split.crossover_high");
  const float top = d.GetFloat("band_split.crossover_top");
  // Four bands need three crossovers and take low, mid and top; three bands need two and take mid
  // and high.
  t.coefficient_set = CoefficientSetTuning{bands,          d.GetFloat("band_split.crossover_angle"),
                                           lowpass_ratio,  cos_factor,
                                           highpass_ratio, {low, mid, top},
                                           {mid, high}};
  return t;
}

}  // namespace starvane
