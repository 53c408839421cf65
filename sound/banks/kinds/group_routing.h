// Output routing of a group node: for every destination in its child list, one channel map
// (all six channels one to one, or the one source channel a selector names into channel 0)
// and one output entry per voice the destination offers.
#pragma once

#include <cstdint>

namespace starvane::sound {

class SoundGroupNode;

// Selector of a child entry meaning all six channels.
inline constexpr int16_t kAllChannels = -1;

// Rebuilds the group's route maps and output record from its child list. Each destination's
// voice count is asked once and used for both the record's size and its entries; entries
// that name no group are passed over, and the record stops at 255 entries.
void BuildGroupOutputRouting(SoundGroupNode& group);

}  // namespace starvane::sound
