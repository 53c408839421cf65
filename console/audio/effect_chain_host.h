// The effects of one submix voice, created from its chain's descriptors through the
// effect registry and run in chain order on the voice's frame, in place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/audio/audio_effect.h"
#include "console/audio/audio_types.h"
#include "console/audio/effect_fault_log.h"
#include "console/audio/effect_memory.h"

namespace console::audio {

class EffectChainHost {
 public:
  EffectChainHost() = default;
  // Releases every effect; their memory goes with this object.
  ~EffectChainHost();
  EffectChainHost(const EffectChainHost&) = delete;
  EffectChainHost& operator=(const EffectChainHost&) = delete;

  // Creates the effect of every position. A descriptor naming an unknown class, a class
  // that fails to create or one that does not work in place fails the whole chain
  // (logged, naming the class), and the host is left empty.
  int32_t Build(const EffectChain& chain);

  uint8_t size() const { return static_cast<uint8_t>(slots_.size()); }
  // Null for an empty position.
  AudioEffect* effect(uint8_t position) const { return slots_[position].effect; }

  // Runs the effects in order on `channels` planar runs of kAudioFrameSamples. Samples
  // an effect leaves non-finite are zeroed; each position's first such frame is noted.
  void Process(float* samples, uint8_t channels, EffectFaultLog& faults);

 private:
  struct Slot {
    AudioEffect* effect = nullptr;
    std::string class_name;
    bool fault_noted = false;
  };
  int32_t CreateEffect(const EffectDescriptor& descriptor, uint8_t position, Slot* slot);
  void ReleaseAll();

  EffectMemory memory_;
  std::vector<Slot> slots_;
};

}  // namespace console::audio
