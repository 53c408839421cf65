/*
 * Builds a table that ties each effect name to a creation function and a size query, and passes it
 * entry by entry to the console's registry. The creation functions are template instances with the
 * plain signature the registry takes; the tuned ones also pass the constructor its part of one
 * program-wide tuning record. That record is filled before the first class is registered, so no
 * effect can be created through these entries with empty tuning.
 */
#include "sound/effects/title_effect_classes.h"

#include "console/audio/effect_registry.h"
#include "sound/effects/biquad_filter_effect.h"
#include "sound/effects/chorus_effect.h"
#include "sound/effects/coefficient_set_effect.h"
#include "sound/effects/echo_effect.h"
#include "sound/effects/effect_factory.h"
#include "sound/effects/filter_settings_effect.h"
#include "sound/effects/level_effect.h"
#include "sound/effects/long_delay_effect.h"
#include "sound/effects/one_pole_filter_effect.h"
#include "sound/effects/parameter_block_effect.h"
#include "sound/effects/peak_meter_effect.h"
#include "sound/effects/rms_meter_effect.h"
#include "sound/effects/soft_limiter_effect.h"
#include "sound/effects/spectrum_analyzer_effect.h"
#include "sound/effects/wave_capture_effect.h"

namespace starvane {
namespace {

// Effects keep a pointer to their class's tuning, so it lives as long as the program.
AudioEffectTuning& RegisteredTuning() {
  static AudioEffectTuning tuning{};
  return tuning;
}

// kTuning is a pointer to a member of AudioEffectTuning: with &T::echo, the effect receives
// RegisteredTuning().echo. It is a reference into the static record, not a temporary, so an effect
// may keep its address.
template <typename Effect, auto kTuning>
int32_t CreateTuned(const console::EffectInitRecord* init, console::EffectAllocator* allocator,
                    console::AudioEffect** out) {
  return CreateEffect<Effect>(init, allocator, out, RegisteredTuning().*kTuning);
}

// For effects whose constructor takes the init word alone.
template <typename Effect>
int32_t CreateUntuned(const console::EffectInitRecord* init, console::EffectAllocator* allocator,
                      console::AudioEffect** out) {
  return CreateEffect<Effect>(init, allocator, out);
}

// The creator and the size query are instantiated from the same Effect, so the reported size
// cannot belong to another class.
template <typename Effect, auto kTuning>
console::EffectClass Tuned(const char* name) {
  return console::EffectClass{name, &CreateTuned<Effect, kTuning>, &QueryEffectSize<Effect>};
}

template <typename Effect>
console::EffectClass Untuned(const char* name) {
  return console::EffectClass{name, &CreateUntuned<Effect>, &QueryEffectSize<Effect>};
}

}  // namespace

void RegisterTitleEffectClasses(const AudioEffectTuning& tuning) {
  // The assignment keeps the record's address, so a second call would also change the values seen
  // by effects that already point into it.
  RegisteredTuning() = tuning;
  using T = AudioEffectTuning;
  // A new effect class needs an entry here, and a member in AudioEffectTuning if it is tuned. The
  // paired filter classes share one tuning member.
  const console::EffectClass classes[] = {
      Tuned<EchoEffect, &T::echo>("EchoEffect"),
      Tuned<SpectrumAnalyzerEffect, &T::spectrum>("SpectrumAnalyzerEffect"),
      Untuned<WaveCaptureEffect>("WaveCaptureEffect"),
      Tuned<SoftLimiterEffect, &T::soft_limiter>("SoftLimiterEffect"),
      Tuned<BiquadFilterEffect, &T::biquad>("BiquadFilterEffect"),
      Tuned<BiquadFilterEffect2, &T::biquad>("BiquadFilterEffect2"),
      Tuned<LevelEffect, &T::level>("LevelEffect"),
      Tuned<ChorusEffect, &T::chorus>("ChorusEffect"),
      Tuned<FilterSettingsEffect, &T::filter_settings>("FilterSettingsEffect"),
      Untuned<RmsMeterEffect>("RmsMeterEffect"),
      Tuned<PeakMeterEffect, &T::peak_meter>("PeakMeterEffect"),
      Tuned<OnePoleFilterEffect, &T::one_pole>("OnePoleFilterEffect"),
      Tuned<OnePoleFilterEffect2, &T::one_pole>("OnePoleFilterEffect2"),
      Tuned<LongDelayEffect, &T::long_delay>("LongDelayEffect"),
      Tuned<ParameterBlockEffect, &T::parameter_block>("ParameterBlockEffect"),
      Tuned<CoefficientSetEffect, &T::coefficient_set>("CoefficientSetEffect"),
      Tuned<CoefficientSetEffect2, &T::coefficient_set>("CoefficientSetEffect2"),
  };
  for (const console::EffectClass& effect_class : classes) {
    console::RegisterEffectClass(effect_class);
  }
}

}  // namespace starvane
