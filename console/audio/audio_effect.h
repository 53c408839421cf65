// The effect interface the mixer hosts. Effects process one 256-sample frame of a submix
// voice in place; the title's effect classes implement it and register their factories.
#pragma once

#include <cstdint>

namespace console {

constexpr uint32_t kAudioFrameSamples = 256;

// Result codes of effect operations.
constexpr int32_t kEffectOk = 0;
constexpr int32_t kEffectBadParameter = static_cast<int32_t>(0x80004005u);

// Passed to the factory: a word no effect reads, then the init word the effect keeps.
struct EffectInitRecord {
  uint32_t reserved = 0;
  uint32_t init_word = 0;
};

// Filled by GetInfo.
struct EffectInfo {
  uint8_t buffer_mode = 0;  // 1: in place, the output buffer is never used
  uint8_t unused = 0;       // left as the caller set it
  uint16_t count = 0;
  uint8_t reserved = 0;
};

// Written by GetParameter: a float, or a data block with its size in bytes.
struct ParameterValue {
  float value = 0.0f;
  const void* block = nullptr;
  uint32_t block_size = 0;
};

// Value kinds at the title's call sites; no effect examines them.
constexpr uint32_t kParameterKindFloat = 1;
constexpr uint32_t kParameterKindBlock = 3;

// The value of a block parameter: the block and its size in bytes.
struct ParameterBlockDescriptor {
  const void* block = nullptr;
  uint32_t size = 0;
};

// A frame of samples: 32-bit floats, 256 per channel, channel after channel.
struct AudioBuffer {
  float* samples = nullptr;
  uint8_t channel_count = 0;
};

struct AudioBufferDescriptor {
  uint8_t channel_count = 0;
  float* samples = nullptr;
};

void AudioGetBufferDescriptor(const AudioBuffer* buffer, AudioBufferDescriptor* descriptor);

// The memory an effect lives in; effects never free what they allocate.
class EffectAllocator {
 public:
  virtual void* Alloc(uint32_t byte_size) = 0;

 protected:
  ~EffectAllocator() = default;
};

// Reference-counted; the count only counts, the allocator's owner frees the memory.
class AudioEffect {
 public:
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;
  virtual int32_t GetInfo(EffectInfo* info) = 0;
  virtual int32_t GetParameter(uint8_t index, uint32_t kind, ParameterValue* out) = 0;
  // `value` points at an f32 for float parameters, at a ParameterBlockDescriptor for
  // block parameters.
  virtual int32_t SetParameter(uint8_t index, uint32_t kind, const void* value) = 0;
  virtual int32_t GetInit(uint32_t* init_word) = 0;
  virtual int32_t Process(AudioBuffer* input, AudioBuffer* output) = 0;

 protected:
  ~AudioEffect() = default;
};

// Class-level operations reached through an effect class's registration.
using EffectFactory = int32_t (*)(const EffectInitRecord* init, EffectAllocator* allocator,
                                  AudioEffect** out);
using EffectQuerySize = int32_t (*)(const EffectInitRecord* init, uint32_t* size);

// While non-zero, most processing effects return from Process at once.
extern uint8_t EffectBypass;

}  // namespace console
