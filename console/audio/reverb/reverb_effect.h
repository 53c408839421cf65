// The library's own reverb effect class, "ReverbEffect", for chain positions whose
// descriptors need a reverb: it takes a NativeReverbBlock as parameter 0 and an
// I3DL2ReverbBlock as parameter 1 (value kind kParameterKindBlock, a
// ParameterBlockDescriptor of 48 bytes), adds the reverb to the voice's frame in place,
// and until a block arrives plays the I3DL2 default room. Its parameters cannot be read
// back.
#pragma once

#include <array>
#include <cstdint>

#include "console/audio/audio_effect.h"
#include "console/audio/reverb/reverb_processor.h"

namespace console {

constexpr const char* kReverbEffectClass = "ReverbEffect";

// Registers the class with the effect registry; AudioInitialize calls it.
void RegisterReverbEffect();

class ReverbEffect final : public AudioEffect {
 public:
  static int32_t Create(const EffectInitRecord* init, EffectAllocator* allocator,
                        AudioEffect** out);
  static int32_t QuerySize(const EffectInitRecord* init, uint32_t* size);

  uint32_t AddRef() override { return ++references_; }
  uint32_t Release() override { return --references_; }
  int32_t GetInfo(EffectInfo* info) override;
  int32_t GetParameter(uint8_t index, uint32_t kind, ParameterValue* out) override;
  int32_t SetParameter(uint8_t index, uint32_t kind, const void* value) override;
  int32_t GetInit(uint32_t* init_word) override;
  int32_t Process(AudioBuffer* input, AudioBuffer* output) override;

 private:
  explicit ReverbEffect(uint32_t init_word) : init_word_(init_word) {}

  static constexpr uint32_t kBlockSize = 48;
  uint32_t init_word_;
  uint32_t references_ = 1;
  // The block in force and its parameter, so a block sent again unchanged (every frame)
  // costs nothing.
  std::array<uint8_t, kBlockSize> current_block_{};
  int current_parameter_ = -1;
  audio::ReverbProcessor processor_;
};

}  // namespace console
