/*
 * Builds the effect descriptor arrays of a sound group's voices and tells the effect nodes their
 * places in them. BuildEffectChain turns the group's node list into descriptors, adds the tail of
 * the mode and publishes the result as a count and pointer over a vector the group owns.
 * BindEffectNodes walks the same list later, once there is a holder to point at, and relies on
 * both using the list index as the position.
 */
#include "sound/banks/effect_chain_builder.h"

#include <algorithm>
#include <array>
#include <span>

#include "console/audio/effect_descriptors.h"
#include "sound/banks/sound_bank.h"
#include "sound/banks/sound_node.h"

namespace starvane::sound {
namespace {

struct TypeDescriptor {
  int32_t type_id;
  uint32_t descriptor;
};

// The pairs follow no formula (29 gives 2, 30 gives 1), hence a table. Descriptor 0 is a real
// entry, so a missing type is reported by a null pointer and not by a number.
constexpr TypeDescriptor kDescriptorOfType[] = {
    {29, 2}, {30, 1},  {31, 3},  {32, 4},  {33, 5}, {34, 6},  {35, 7},  {38, 8},
    {44, 9}, {45, 10}, {46, 11}, {47, 12}, {48, 0}, {49, 14}, {50, 15}, {51, 16},
};

// The fixed tails by mode (descriptor numbers); modes outside 0..6 take none.
std::span<const uint32_t> Tail(int32_t mode) {
  static constexpr uint32_t k1[] = {5};
  static constexpr uint32_t k2[] = {5, 13};
  static constexpr uint32_t k3[] = {3};
  static constexpr uint32_t k4[] = {3, 8};
  static constexpr uint32_t k5[] = {5, 3};
  static constexpr uint32_t k6[] = {5, 3, 8};
  switch (mode) {
    case 1:
      return k1;
    case 2:
      return k2;
    case 3:
      return k3;
    case 4:
      return k4;
    case 5:
      return k5;
    case 6:
      return k6;
    default:
      return {};
  }
}

// Must run after the last push_back, which can move the array. A later rebuild can move it too, so
// a pointer copied from an earlier chain may go stale.
void Publish(OwnedEffectChain& owned) {
  owned.chain.count = static_cast<uint8_t>(owned.descriptors.size());
  owned.chain.descriptors = owned.descriptors.data();
}

}  // namespace

const console::EffectDescriptor* EffectDescriptorOfType(int32_t type_id) {
  for (const TypeDescriptor& row : kDescriptorOfType) {
    if (row.type_id == type_id) {
      return console::TitleEffectDescriptor(row.descriptor);
    }
  }
  return nullptr;
}

void BuildEffectChain(SoundGroupNode& group, int32_t mode) {
  const std::span<const uint32_t> tail = Tail(mode);
  const bool second = mode == 3 || mode == 4;
  OwnedEffectChain& owned = second ? group.secondChain : group.mainChain;
  owned.descriptors.clear();
  if (!second) {
    // The tail's room is set aside first, so the list gives way and the count fits its byte: mode
    // 6 has a tail of 3 and takes at most 252 list entries.
    const uint32_t listed = std::min<uint32_t>(
        group.effects.count, kMaxChainEffects - static_cast<uint32_t>(tail.size()));
    for (uint32_t i = 0; i < listed; ++i) {
      SoundNode* node = BankNode(*group.bank, group.effects[i]);
      // A null is pushed rather than skipped; dropping it would shift the later effects away from
      // their list index.
      owned.descriptors.push_back(node == nullptr ? nullptr
                                                  : EffectDescriptorOfType(node->GetTypeId()));
    }
  }
  for (const uint32_t number : tail) {
    owned.descriptors.push_back(console::TitleEffectDescriptor(number));
  }
  Publish(owned);
}

void BindEffectNodes(SoundGroupNode& group, SubmixVoiceHolder* holder) {
  const uint32_t bound = std::min<uint32_t>(group.effects.count, kMaxChainEffects);
  for (uint32_t j = 0; j < bound; ++j) {
    SoundNode* node = BankNode(*group.bank, group.effects[j]);
    // Null nodes and nodes without a binding are passed over, but j still advances, so an effect
    // node third in the list gets position 2.
    if (EffectBinding* binding = node == nullptr ? nullptr : node->GetEffectBinding()) {
      binding->target = holder;
      binding->position = j;
    }
  }
}

}  // namespace starvane::sound
