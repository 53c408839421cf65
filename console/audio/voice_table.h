// Voices by handle. A handle carries its slot and the slot's generation, so a released
// handle (or one that was never made) finds nothing, even after its slot is reused.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "console/audio/audio_types.h"
#include "console/audio/voice.h"

namespace console::audio {

class VoiceTable {
 public:
  AudioVoice* Add(std::unique_ptr<Voice> voice);
  Voice* Find(AudioVoice* handle) const;
  // Null when the handle names no voice.
  std::unique_ptr<Voice> Remove(AudioVoice* handle);

 private:
  struct Slot {
    std::unique_ptr<Voice> voice;
    uint32_t generation = 1;
  };
  const Slot* SlotOf(AudioVoice* handle) const;
  static AudioVoice* MakeHandle(uint32_t index, uint32_t generation);

  std::vector<Slot> slots_;
  std::vector<uint32_t> free_slots_;
};

}  // namespace console::audio
