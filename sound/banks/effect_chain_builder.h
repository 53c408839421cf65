// Effect chains of the submix voices: each entry of a group's effect node list puts the
// effect its kind drives at the same position of the voice's chain, and a mode may append
// a fixed tail for the positional voices. Once the voice exists its effect nodes learn
// where their effects are.
#pragma once

#include <cstdint>

#include "console/audio/audio_types.h"

namespace starvane {
struct SubmixVoiceHolder;
}

namespace starvane::sound {

class SoundGroupNode;

// At most this many effects on one voice; the chain's count is a byte.
inline constexpr uint32_t kMaxChainEffects = 255;

// The descriptor the effect kind of `type_id` selects; null for every other type id.
const console::EffectDescriptor* EffectDescriptorOfType(int32_t type_id);

// Modes 3 and 4 write the second chain (tail only); every other mode the main chain: the list
// effects, then the mode's tail. A list entry of no effect kind leaves an empty position, so
// the effects after it keep their places; entries beyond what a chain can hold are dropped.
void BuildEffectChain(SoundGroupNode& group, int32_t mode);

// Points every effect node of the list at `holder`, with its list position as effect position.
void BindEffectNodes(SoundGroupNode& group, SubmixVoiceHolder* holder);

}  // namespace starvane::sound
