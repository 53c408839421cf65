/*
 * Keeps voices in a vector of slots and hands out handles that are packed numbers, not addresses:
 * generation in the upper 32 bits, slot index plus one in the lower. Find and Remove both check a
 * handle through SlotOf. Remove puts the slot on a free list, which Add uses up before it grows
 * the vector.
 */
#include "console/audio/voice_table.h"

namespace console::audio {

static_assert(sizeof(uintptr_t) == sizeof(uint64_t), "handles pack slot and generation");

AudioVoice* VoiceTable::MakeHandle(uint32_t index, uint32_t generation) {
  // The plus one keeps the low half nonzero for index 0, so the first handle is 0x100000001, not
  // null.
  uint64_t bits = static_cast<uint64_t>(generation) << 32 | (static_cast<uint64_t>(index) + 1);
  return reinterpret_cast<AudioVoice*>(static_cast<uintptr_t>(bits));
}

AudioVoice* VoiceTable::Add(std::unique_ptr<Voice> voice) {
  uint32_t index;
  if (free_slots_.empty()) {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  } else {
    index = free_slots_.back();
    free_slots_.pop_back();
  }
  slots_[index].voice = std::move(voice);
  return MakeHandle(index, slots_[index].generation);
}

const VoiceTable::Slot* VoiceTable::SlotOf(AudioVoice* handle) const {
  auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle));
  uint64_t index_plus_one = bits & 0xFFFFFFFFu;
  if (index_plus_one == 0 || index_plus_one > slots_.size()) {
    return nullptr;
  }
  const Slot& slot = slots_[index_plus_one - 1];
  if (slot.voice == nullptr || slot.generation != static_cast<uint32_t>(bits >> 32)) {
    return nullptr;
  }
  return &slot;
}

Voice* VoiceTable::Find(AudioVoice* handle) const {
  const Slot* slot = SlotOf(handle);
  return slot != nullptr ? slot->voice.get() : nullptr;
}

std::unique_ptr<Voice> VoiceTable::Remove(AudioVoice* handle) {
  if (SlotOf(handle) == nullptr) {
    return nullptr;
  }
  uint32_t index = static_cast<uint32_t>((reinterpret_cast<uintptr_t>(handle) & 0xFFFFFFFFu) - 1);
  Slot& slot = slots_[index];
  // Outdates the old handle before the slot is reused: after 0x100000001 is removed, the next
  // voice in slot 0 gets 0x200000001.
  ++slot.generation;
  free_slots_.push_back(index);
  // The move leaves slot.voice null, which SlotOf reads as an empty slot.
  return std::move(slot.voice);
}

}  // namespace console::audio
