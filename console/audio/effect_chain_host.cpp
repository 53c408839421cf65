/*
 * Builds a submix voice's effects from its chain's descriptors and runs them one after another
 * over the same samples. Building goes position by position: each class is looked up in the
 * registry, its size query sets the memory budget, and its factory then creates the effect. In
 * processing, each effect works on what the one before it left, once that is cleared of non-finite
 * values.
 */
#include "console/audio/effect_chain_host.h"

#include "console/audio/effect_registry.h"
#include "console/audio/sample_math.h"
#include "kiln/logging/logging.h"

namespace console::audio {
namespace {

constexpr uint8_t kBufferModeInPlace = 1;

uint32_t Category() {
  return KILN_LOG_CATEGORY("audio");
}

}  // namespace

EffectChainHost::~EffectChainHost() {
  ReleaseAll();
}

// Release does not give memory back: the blocks stay in memory_ until the host is destroyed, so
// building again on the same host adds to them.
void EffectChainHost::ReleaseAll() {
  for (Slot& slot : slots_) {
    if (slot.effect != nullptr) {
      slot.effect->Release();
    }
  }
  slots_.clear();
}

int32_t EffectChainHost::Build(const EffectChain& chain) {
  ReleaseAll();
  if (chain.count > 0 && chain.descriptors == nullptr) {
    KILN_LOG_ERROR(Category(), "An effect chain of {} effects has no descriptors", chain.count);
    return kAudioInvalidArgument;
  }
  // Sized up front so that a skipped position keeps its number: when the second of three
  // descriptors is null, the third effect still lands in slot 2.
  slots_.resize(chain.count);
  for (uint8_t position = 0; position < chain.count; ++position) {
    const EffectDescriptor* descriptor = chain.descriptors[position];
    if (descriptor == nullptr || descriptor->effect_class == nullptr) {
      KILN_LOG_WARN(Category(), "Effect chain position {} names no effect; it stays empty",
                    position);
      continue;
    }
    int32_t result = CreateEffect(*descriptor, position, &slots_[position]);
    if (result < 0) {
      ReleaseAll();
      return result;
    }
  }
  return kAudioOk;
}

int32_t EffectChainHost::CreateEffect(const EffectDescriptor& descriptor, uint8_t position,
                                      Slot* slot) {
  const EffectClass* effect_class = FindEffectClass(descriptor.effect_class);
  if (effect_class == nullptr || effect_class->create == nullptr ||
      effect_class->query_size == nullptr) {
    KILN_LOG_ERROR(Category(),
                   "Effect chain position {} names {}, which is not a registered "
                   "effect class",
                   position, descriptor.effect_class);
    return kAudioInvalidArgument;
  }
  EffectInitRecord init;
  init.init_word = descriptor.init_word;
  uint32_t size = 0;
  effect_class->query_size(&init, &size);
  // Replaces whatever the previous effect left of its budget, so unused bytes do not carry over to
  // the next factory.
  memory_.SetBudget(size);
  AudioEffect* effect = nullptr;
  int32_t result = effect_class->create(&init, &memory_, &effect);
  if (result < 0 || effect == nullptr) {
    KILN_LOG_ERROR(Category(), "Effect {} could not be created (result {:08X})",
                   descriptor.effect_class, static_cast<uint32_t>(result));
    return kAudioFailure;
  }
  EffectInfo info;
  effect->GetInfo(&info);
  if (info.buffer_mode != kBufferModeInPlace) {
    KILN_LOG_ERROR(Category(),
                   "Effect {} does not process in place, which this library "
                   "requires",
                   descriptor.effect_class);
    effect->Release();
    return kAudioFailure;
  }
  slot->effect = effect;
  slot->class_name = descriptor.effect_class;
  return kAudioOk;
}

void EffectChainHost::Process(float* samples, uint8_t channels, EffectFaultLog& faults) {
  AudioBuffer buffer;
  buffer.samples = samples;
  buffer.channel_count = channels;
  size_t count = static_cast<size_t>(channels) * kAudioFrameSamples;
  for (size_t position = 0; position < slots_.size(); ++position) {
    Slot& slot = slots_[position];
    if (slot.effect == nullptr) {
      continue;
    }
    slot.effect->Process(&buffer, &buffer);
    // The clean-up must stay first in the condition: it has to run on every frame, even after this
    // position's fault has been noted, or the next effect would take in the bad samples.
    if (ZeroNonFinite(samples, count) && !slot.fault_noted) {
      slot.fault_noted = true;
      faults.Note(slot.class_name.c_str(), static_cast<uint8_t>(position));
    }
  }
}

}  // namespace console::audio
