// The two parameter blocks the library's reverb takes (value kind kParameterKindBlock,
// 48 bytes each, host byte order): parameter 1 is a listener reverb setting in the I3DL2
// order and units; parameter 0 is the reverb's own native setting.
#pragma once

#include <cstdint>

namespace console {

// Levels in millibels; times in seconds; diffusion and density in percent.
struct I3DL2ReverbBlock {
  int32_t room = -1000;              // [-10000, 0]: level of the whole reverb
  int32_t room_hf = -100;            // [-10000, 0]: its level at hf_reference
  float room_rolloff_factor = 0.0f;  // distance roll-off belongs to the voice; not read
  float decay_time = 1.49f;          // [0.1, 20]
  float decay_hf_ratio = 0.83f;      // [0.1, 2]: decay time at hf_reference over decay_time
  int32_t reflections = -2602;       // [-10000, 1000]
  float reflections_delay = 0.007f;  // [0, 0.3]
  int32_t reverb = 200;              // [-10000, 2000]: level of the late reverb
  float reverb_delay = 0.011f;       // [0, 0.1]: after the reflections
  float diffusion = 100.0f;          // [0, 100]
  float density = 100.0f;            // [0, 100]
  float hf_reference = 5000.0f;      // [20, 20000] Hz
};
static_assert(sizeof(I3DL2ReverbBlock) == 48);

// Delays in milliseconds; gains of the float fields in decibels. Values beyond the
// ranges are clamped into them.
struct NativeReverbBlock {
  int32_t reflections_delay_ms = 7;  // [0, 300]
  uint8_t reverb_delay_ms = 11;      // [0, 85]: after the reflections
  uint8_t rear_delay_ms = 0;         // accepted; not used
  uint8_t position_left = 0;         // the four placement fields are accepted; not used
  uint8_t position_right = 0;
  uint8_t position_matrix_left = 0;
  uint8_t position_matrix_right = 0;
  uint8_t early_diffusion = 15;           // [0, 15]
  uint8_t late_diffusion = 15;            // [0, 15]
  uint8_t low_eq_gain = 8;                // [0, 12]: (value - 8) dB below low_eq_cutoff
  uint8_t low_eq_cutoff = 4;              // [0, 9]: 50 + 50 x value Hz
  uint8_t high_eq_gain = 8;               // [0, 8]: (value - 8) dB above high_eq_cutoff
  uint8_t high_eq_cutoff = 5;             // [0, 14]: 1000 + 500 x value Hz
  float room_filter_frequency = 5000.0f;  // [20, 20000] Hz
  float room_filter_main = -10.0f;        // [-100, 0]: level of the whole reverb
  float room_filter_hf = -1.0f;           // [-100, 0]: its level at room_filter_frequency
  float reflections_gain = -26.0f;        // [-100, 20]
  float reverb_gain = 2.0f;               // [-100, 20]
  float decay_time = 1.49f;               // [0.1, 20] s
  float density = 1.0f;                   // [0, 1]
  float room_size = 100.0f;               // [1, 100] feet
};
static_assert(sizeof(NativeReverbBlock) == 48);

}  // namespace console
