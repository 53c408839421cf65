/*
 * Presents the reverb processor as an effect class that can be created by name. SetParameter turns
 * a raw block into settings and configures the processor with them, and Process runs it over the
 * voice's samples in place. The last accepted block is kept as bytes to recognise repeats.
 */
#include "console/audio/reverb/reverb_effect.h"

#include <cstring>
#include <new>

#include "console/audio/effect_registry.h"
#include "console/audio/reverb/reverb_blocks.h"
#include "console/audio/reverb/reverb_settings.h"

namespace console {
namespace {

constexpr uint8_t kNativeBlockParameter = 0;
// Also the highest index that SetParameter accepts.
constexpr uint8_t kI3DL2BlockParameter = 1;

// SetParameter copies kBlockSize bytes into either struct, so both must have exactly that size.
static_assert(sizeof(NativeReverbBlock) == 48 && sizeof(I3DL2ReverbBlock) == 48);

}  // namespace

void RegisterReverbEffect() {
  RegisterEffectClass({kReverbEffectClass, &ReverbEffect::Create, &ReverbEffect::QuerySize});
}

int32_t ReverbEffect::QuerySize(const EffectInitRecord*, uint32_t* size) {
  *size = sizeof(ReverbEffect);
  return kEffectOk;
}

int32_t ReverbEffect::Create(const EffectInitRecord* init, EffectAllocator* allocator,
                             AudioEffect** out) {
  // The object is built in the allocator's memory. A failed allocation shows only as a null
  // `*out`, as the result is kEffectOk either way.
  void* block = allocator->Alloc(sizeof(ReverbEffect));
  *out = block != nullptr ? new (block) ReverbEffect(init->init_word) : nullptr;
  return kEffectOk;
}

int32_t ReverbEffect::GetInfo(EffectInfo* info) {
  info->buffer_mode = 1;
  info->count = 1;
  info->reserved = 0;
  return kEffectOk;
}

int32_t ReverbEffect::GetParameter(uint8_t, uint32_t, ParameterValue* out) {
  *out = ParameterValue{};
  return kEffectBadParameter;
}

int32_t ReverbEffect::SetParameter(uint8_t index, uint32_t kind, const void* value) {
  if (kind != kParameterKindBlock || index > kI3DL2BlockParameter) {
    return kEffectBadParameter;
  }
  auto* descriptor = static_cast<const ParameterBlockDescriptor*>(value);
  if (descriptor->block == nullptr || descriptor->size != kBlockSize) {
    return kEffectBadParameter;
  }
  // The index belongs to the match because the same bytes mean something else in the other layout.
  // It starts at -1, which no index equals, so the first block is never taken for a repeat.
  if (current_parameter_ == index &&
      std::memcmp(current_block_.data(), descriptor->block, kBlockSize) == 0) {
    return kEffectOk;
  }
  audio::ReverbSettings settings;
  bool valid;
  if (index == kNativeBlockParameter) {
    NativeReverbBlock block;
    // Copied instead of cast, since the caller's block need not be aligned for the struct.
    std::memcpy(&block, descriptor->block, kBlockSize);
    valid = audio::SettingsFromNative(block, &settings);
  } else {
    I3DL2ReverbBlock block;
    std::memcpy(&block, descriptor->block, kBlockSize);
    valid = audio::SettingsFromI3DL2(block, &settings);
  }
  if (!valid) {
    return kEffectBadParameter;
  }
  // Stored only once the conversion has succeeded, so a refused block changes neither the sound
  // nor the repeat check.
  std::memcpy(current_block_.data(), descriptor->block, kBlockSize);
  current_parameter_ = index;
  processor_.Configure(settings);
  return kEffectOk;
}

int32_t ReverbEffect::GetInit(uint32_t* init_word) {
  *init_word = init_word_;
  return kEffectOk;
}

int32_t ReverbEffect::Process(AudioBuffer* input, AudioBuffer*) {
  AudioBufferDescriptor descriptor;
  AudioGetBufferDescriptor(input, &descriptor);
  processor_.Process(descriptor.samples, descriptor.channel_count, kAudioFrameSamples);
  return kEffectOk;
}

}  // namespace console
