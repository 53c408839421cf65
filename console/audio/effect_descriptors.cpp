/*
 * Holds the fixed table of effect descriptors and looks one up by number, giving null from 17
 * upwards.
 */
#include "console/audio/effect_descriptors.h"

#include <array>

#include "console/audio/reverb/reverb_effect.h"

namespace console {
namespace {

// Rows are indexed by descriptor number and each init word repeats its row's index, so moving a
// row changes what a number selects.
constexpr std::array<EffectDescriptor, kEffectDescriptorCount> kDescriptors = {{
    {kReverbEffectClass, 0},
    {"SoftLimiterEffect", 1},
    {"ParameterBlockEffect", 2},
    {"OnePoleFilterEffect", 3},
    {"LevelEffect", 4},
    {"BiquadFilterEffect", 5},
    {"BiquadFilterEffect2", 6},
    {"FilterSettingsEffect", 7},
    {kReverbEffectClass, 8},
    {"PeakMeterEffect", 9},
    {"RmsMeterEffect", 10},
    {"CoefficientSetEffect2", 11},
    {"CoefficientSetEffect", 12},
    {"OnePoleFilterEffect", 13},
    {"LongDelayEffect", 14},
    {"SpectrumAnalyzerEffect", 15},
    {"WaveCaptureEffect", 16},
}};

}  // namespace

const EffectDescriptor* TitleEffectDescriptor(uint32_t number) {
  return number < kDescriptors.size() ? &kDescriptors[number] : nullptr;
}

}  // namespace console
