/*
 * Turns a group's child list into the output record that names destination voices and their
 * channel maps. Each destination gets one heap-allocated map, shared by the entries of all its
 * voices. The record only points into routeMaps and outputEntries, so both must stay unchanged
 * while it is in use.
 */
#include "sound/banks/kinds/group_routing.h"

#include <algorithm>

#include "sound/banks/sound_bank.h"
#include "sound/banks/sound_node.h"
#include "sound/engine/sound_voice.h"

namespace starvane::sound {
namespace {

constexpr uint32_t kMaxOutputEntries = 255;  // the record's count is a byte

std::unique_ptr<OwnedChannelMap> MakeChannelMap(int16_t selector) {
  auto owned = std::make_unique<OwnedChannelMap>();
  if (selector == kAllChannels) {
    for (uint8_t c = 0; c < console::kAudioMaxChannels; ++c) {
      owned->entries.push_back({c, c, 1.0f});
    }
  } else {
    owned->entries.push_back({static_cast<uint8_t>(selector), 0, 1.0f});
  }
  // The pointer is taken after the last push_back, since growing the vector can move its entries.
  owned->map.entry_count = static_cast<uint8_t>(owned->entries.size());
  owned->map.entries = owned->entries.data();
  return owned;
}

}  // namespace

void BuildGroupOutputRouting(SoundGroupNode& group) {
  group.routeMaps.clear();
  group.outputEntries.clear();
  // Sized to the child list so that map i belongs to child i; a child without a destination leaves
  // its map null.
  group.routeMaps.resize(group.children.count);
  for (uint32_t i = 0; i < group.children.count; ++i) {
    const GroupChildEntry* entry = group.children[i];
    SoundGroupNode* child = DestinationGroup(*group.bank, entry);
    if (child == nullptr) {
      continue;
    }
    group.routeMaps[i] = MakeChannelMap(entry->value);
    // With 250 entries present and a child offering 8 voices, room is 5 and the last 3 voices get
    // no entry.
    const uint32_t room = kMaxOutputEntries - static_cast<uint32_t>(group.outputEntries.size());
    const uint32_t voices = std::min(child->GetOutputVoiceCount(), room);
    for (uint32_t j = 0; j < voices; ++j) {
      SubmixVoiceHolder* holder = child->GetOutputVoice(j);
      // A missing holder still takes an entry, with a null voice.
      group.outputEntries.push_back(
          {holder == nullptr ? nullptr : holder->voice, &group.routeMaps[i]->map});
    }
  }
  group.output.entry_count = static_cast<uint8_t>(group.outputEntries.size());
  group.output.entries = group.outputEntries.data();
}

}  // namespace starvane::sound
