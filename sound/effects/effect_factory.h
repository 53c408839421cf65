// The factory and size query every effect class answers with: the object is constructed
// in a block of the allocator from the init word (and the class's tuning, where it has
// one); a failed allocation gives a null object and still kEffectOk.
#pragma once

#include <cstdint>
#include <new>

#include "console/audio/audio_effect.h"

namespace starvane {

template <typename Effect, typename... Tuning>
int32_t CreateEffect(const console::EffectInitRecord* init, console::EffectAllocator* allocator,
                     console::AudioEffect** out, const Tuning&... tuning) {
  void* block = allocator->Alloc(sizeof(Effect));
  *out = block == nullptr ? nullptr : new (block) Effect(init->init_word, tuning...);
  return console::kEffectOk;
}

template <typename Effect>
int32_t QueryEffectSize(const console::EffectInitRecord* /*init*/, uint32_t* size) {
  *size = sizeof(Effect);
  return console::kEffectOk;
}

}  // namespace starvane
