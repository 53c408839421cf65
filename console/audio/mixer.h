// One frame of the master mix: every running source voice into its outputs, then every
// submix by ascending stage (its effects in chain order, then its outputs), with each
// voice's volume ramped across the frame. Runs with the engine lock held and allocates
// nothing.
#pragma once

#include <array>
#include <span>

#include "console/audio/effect_fault_log.h"
#include "console/audio/voice.h"

namespace console::audio {

class Mixer {
 public:
  // `submixes` in stage order; `master` receives kAudioMaxChannels runs of
  // kAudioFrameSamples.
  void RenderFrame(std::span<SourceVoice* const> sources, std::span<SubmixVoice* const> submixes,
                   float* master, EffectFaultLog& faults);

 private:
  void MixIntoRoutes(Voice& voice, float* samples, float* master);

  std::array<float, kAudioMaxChannels * kAudioFrameSamples> scratch_{};
};

}  // namespace console::audio
