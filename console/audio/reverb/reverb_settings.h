// The reverb's working setting, in linear gains, seconds and hertz, made from either
// parameter block.
#pragma once

#include "console/audio/reverb/reverb_blocks.h"

namespace console::audio {

struct ReverbSettings {
  float room_gain = 1.0f;     // whole reverb
  float room_hf_gain = 1.0f;  // reverb input at hf_reference, relative to low frequencies
  float hf_reference = 5000.0f;
  float decay_time = 1.0f;
  float decay_hf_ratio = 1.0f;  // at most 1 takes effect: high frequencies die sooner
  float reflections_gain = 1.0f;
  float reflections_delay = 0.0f;
  float late_gain = 1.0f;
  float late_delay = 0.0f;       // after the reflections
  float early_diffusion = 1.0f;  // [0, 1]
  float late_diffusion = 1.0f;   // [0, 1]
  float density = 1.0f;          // [0, 1]: sparser echoes below 1
  float size = 1.0f;             // [0.25, 1]: scale of the room's delays
  float low_gain = 1.0f;         // tone of the reverb below low_cutoff
  float low_cutoff = 250.0f;
  float high_gain = 1.0f;  // and above high_cutoff
  float high_cutoff = 3500.0f;
};

// The setting of a reverb no block has reached yet: the I3DL2 default room.
ReverbSettings DefaultReverbSettings();

// False, with `settings` unchanged, when a float field is NaN.
bool SettingsFromI3DL2(const I3DL2ReverbBlock& block, ReverbSettings* settings);
bool SettingsFromNative(const NativeReverbBlock& block, ReverbSettings* settings);

}  // namespace console::audio
