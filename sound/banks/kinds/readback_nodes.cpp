/*
 * Reads values back from the effect a node is bound to, through the voice of the binding's target
 * and the effect's position there. Kinds 44 and 45 ask the platform on each read, while the block
 * kinds make no platform call. The template members are defined here, so each kind in use needs
 * its explicit instantiation below.
 */
#include "sound/banks/kinds/readback_nodes.h"

#include "console/audio/audio_effect.h"
#include "sound/banks/big_endian.h"
#include "sound/engine/platform_calls.h"
#include "sound/engine/sound_voice.h"

namespace starvane::sound {
namespace {

// A target may exist while its voice is still null; both cases come back as null, so callers need
// one test.
console::AudioVoice* BoundVoice(const EffectBinding& binding) {
  return binding.target == nullptr ? nullptr : binding.target->voice;
}

}  // namespace

template <int32_t TypeId>
float ParameterReadbackNode<TypeId>::GetValue() {
  console::AudioVoice* voice = BoundVoice(binding);
  if (voice == nullptr) {
    return 0.0f;
  }
  // A refused read leaves the record zeroed, so an empty or missing position reads 0.0.
  console::ParameterValue value;
  PlatformCalls().getParameters(voice, static_cast<uint8_t>(binding.position), kParameter,
                                console::kParameterKindFloat, &value);
  return value.value;
}

template <int32_t TypeId>
void ParameterReadbackNode<TypeId>::Trigger(uint16_t op) {
  console::AudioVoice* voice = BoundVoice(binding);
  // TypeId is a compile-time constant, so kind 45 returns here for every op.
  if (TypeId != 44 || static_cast<int16_t>(op) != 0 || voice == nullptr) {
    return;
  }
  const float reset = 0.0f;
  PlatformCalls().setParameters(voice, static_cast<uint8_t>(binding.position), 0,
                                console::kParameterKindFloat, &reset);
}

template <int32_t TypeId, uint32_t N>
void BlockReadbackNode<TypeId, N>::Update() {
  if constexpr (TypeId == 50) {
    // The target alone counts as bound here, because no voice is needed to fill the values.
    if (binding.target != nullptr) {
      values.fill(1.0f);
    }
  }
}

template class ParameterReadbackNode<44>;
template class ParameterReadbackNode<45>;
template class BlockReadbackNode<50, 128>;
template class BlockReadbackNode<51, 256>;

void InitReadbackNode(ReadbackNode& node, const uint8_t* data, SoundBank& bank, uint32_t) {
  node.bank = &bank;
  node.name = LoadNodeName(bank, LoadBe32(data));
}

}  // namespace starvane::sound
