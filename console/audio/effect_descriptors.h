// The title's seventeen effect descriptors. The title's effect chain builder picks a
// descriptor number from the type id of each effect node of a submix (and adds fixed
// tails for 3-D voices); the library creates the class a descriptor names. Each class was
// chosen because the node kinds that select it send exactly the parameters it takes.
// The init word of every descriptor is its number (an effect hands it back by GetInit).
//
//  no  class                   selected by (type id)   what the nodes send
//   0  ReverbEffect            48                      the I3DL2 block as parameter 1
//   1  SoftLimiterEffect       30                      three values, switch as 3
//   2  ParameterBlockEffect    29                      six values, switch as 6
//   3  OnePoleFilterEffect     31; 3-D tails           three values, switch as 3
//   4  LevelEffect             32                      three values, no switch
//   5  BiquadFilterEffect      33; 3-D tails           four values, switch as 4
//   6  BiquadFilterEffect2     34                      four values, switch as 4
//   7  FilterSettingsEffect    35                      four values, switch as 4
//   8  ReverbEffect            38; 3-D tails           the native block as parameter 0
//   9  PeakMeterEffect         44                      reads parameter 0, resets it
//  10  RmsMeterEffect          45                      reads parameter 1
//  11  CoefficientSetEffect2   46                      18 values, switch as 19
//  12  CoefficientSetEffect    47                      24 values, switch as 25
//  13  OnePoleFilterEffect     3-D tail of mode 2      the cone level as parameter 1
//  14  LongDelayEffect         49                      five values (its switch, 5, is refused)
//  15  SpectrumAnalyzerEffect  50                      reads the block of parameter 0
//  16  WaveCaptureEffect       51                      nothing
//
// In the 3-D tails the distance level drives parameter 1 (the cut-off) of descriptor 5
// and the cone level parameter 1 of effect 1, a first-order filter's cut-off when the
// node lists no effects of its own. That filter is the low-pass in every tail (3, and 13
// of mode 2), so a full cone level of 1.0 leaves it open whatever the bank's flags.
// EchoEffect, ChorusEffect and OnePoleFilterEffect2 (the high-pass) fit no node kind's
// parameters and are selected by none.
#pragma once

#include <cstdint>

#include "console/audio/audio_types.h"

namespace console {

constexpr uint32_t kEffectDescriptorCount = 17;

// Null for a number beyond the table.
const EffectDescriptor* TitleEffectDescriptor(uint32_t number);

}  // namespace console
