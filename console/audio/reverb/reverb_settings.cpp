/*
 * Turns either parameter block into one ReverbSettings, so that whatever reads the setting need
 * not know the units of the block. Both converters follow the same path: refuse the block if a
 * float is NaN, clamp the values to their ranges, convert levels to linear gains and times to
 * seconds in a local setting, and copy it out last. Values out of range are therefore clamped, and
 * NaN is the one cause of a refusal.
 */
#include "console/audio/reverb/reverb_settings.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace console::audio {
namespace {

// The native block names no high-frequency decay; this is the default room's.
constexpr float kNativeDecayHfRatio = 0.83f;

// Levels are hundredths of a decibel, so 2000 of them make a factor of ten in amplitude: -1000
// gives 10^-0.5, about 0.316. The floor of -10000 gives 0.00001, not 0.
float Millibels(int32_t level, int32_t low, int32_t high) {
  return static_cast<float>(std::pow(10.0, std::clamp(level, low, high) / 2000.0));
}

float Decibels(float level, float low, float high) {
  return static_cast<float>(std::pow(10.0, std::clamp(level, low, high) / 20.0));
}

// Has to run before the clamps: NaN compares false with both bounds, so std::clamp would pass it
// on into the gains and delays. Infinities need no test because the clamps bound them.
bool AnyNaN(std::initializer_list<float> values) {
  return std::any_of(values.begin(), values.end(), [](float v) { return std::isnan(v); });
}

}  // namespace

ReverbSettings DefaultReverbSettings() {
  ReverbSettings settings;
  SettingsFromI3DL2(I3DL2ReverbBlock{}, &settings);
  return settings;
}

bool SettingsFromI3DL2(const I3DL2ReverbBlock& block, ReverbSettings* settings) {
  if (AnyNaN({block.decay_time, block.decay_hf_ratio, block.reflections_delay, block.reverb_delay,
              block.diffusion, block.density, block.hf_reference})) {
    return false;
  }
  // Size and the low and high tone are not set from this block and keep their member defaults:
  // full size and unit gains.
  ReverbSettings made;
  made.room_gain = Millibels(block.room, -10000, 0);
  made.room_hf_gain = Millibels(block.room_hf, -10000, 0);
  made.hf_reference = std::clamp(block.hf_reference, 20.0f, 20000.0f);
  made.decay_time = std::clamp(block.decay_time, 0.1f, 20.0f);
  made.decay_hf_ratio = std::clamp(block.decay_hf_ratio, 0.1f, 2.0f);
  made.reflections_gain = Millibels(block.reflections, -10000, 1000);
  made.reflections_delay = std::clamp(block.reflections_delay, 0.0f, 0.3f);
  made.late_gain = Millibels(block.reverb, -10000, 2000);
  made.late_delay = std::clamp(block.reverb_delay, 0.0f, 0.1f);
  made.early_diffusion = std::clamp(block.diffusion, 0.0f, 100.0f) / 100.0f;
  made.late_diffusion = made.early_diffusion;
  made.density = std::clamp(block.density, 0.0f, 100.0f) / 100.0f;
  *settings = made;
  return true;
}

bool SettingsFromNative(const NativeReverbBlock& block, ReverbSettings* settings) {
  if (AnyNaN({block.room_filter_frequency, block.room_filter_main, block.room_filter_hf,
              block.reflections_gain, block.reverb_gain, block.decay_time, block.density,
              block.room_size})) {
    return false;
  }
  ReverbSettings made;
  made.room_gain = Decibels(block.room_filter_main, -100.0f, 0.0f);
  made.room_hf_gain = Decibels(block.room_filter_hf, -100.0f, 0.0f);
  made.hf_reference = std::clamp(block.room_filter_frequency, 20.0f, 20000.0f);
  made.decay_time = std::clamp(block.decay_time, 0.1f, 20.0f);
  made.decay_hf_ratio = kNativeDecayHfRatio;
  made.reflections_gain = Decibels(block.reflections_gain, -100.0f, 20.0f);
  made.reflections_delay =
      static_cast<float>(std::clamp(block.reflections_delay_ms, 0, 300)) / 1000.0f;
  made.late_gain = Decibels(block.reverb_gain, -100.0f, 20.0f);
  made.late_delay = static_cast<float>(std::min<uint8_t>(block.reverb_delay_ms, 85)) / 1000.0f;
  made.early_diffusion = static_cast<float>(std::min<uint8_t>(block.early_diffusion, 15)) / 15.0f;
  made.late_diffusion = static_cast<float>(std::min<uint8_t>(block.late_diffusion, 15)) / 15.0f;
  made.density = std::clamp(block.density, 0.0f, 1.0f);
  // Maps 1 to 100 linearly onto 0.25 to 1: a room size of 50.5 gives 0.25 + 0.75 * 49.5 / 99 =
  // 0.625.
  made.size = 0.25f + 0.75f * (std::clamp(block.room_size, 1.0f, 100.0f) - 1.0f) / 99.0f;
  // Index 8 is flat: 0 gives -8 dB and 12 gives +4 dB. The high band below stops at 8, so it can
  // cut but not boost.
  made.low_gain =
      Decibels(static_cast<float>(std::min<uint8_t>(block.low_eq_gain, 12)) - 8.0f, -8.0f, 4.0f);
  // Steps of 50 Hz, from 50 at index 0 to 500 at index 9.
  made.low_cutoff = 50.0f + 50.0f * static_cast<float>(std::min<uint8_t>(block.low_eq_cutoff, 9));
  made.high_gain =
      Decibels(static_cast<float>(std::min<uint8_t>(block.high_eq_gain, 8)) - 8.0f, -8.0f, 0.0f);
  made.high_cutoff =
      1000.0f + 500.0f * static_cast<float>(std::min<uint8_t>(block.high_eq_cutoff, 14));
  *settings = made;
  return true;
}

}  // namespace console::audio
