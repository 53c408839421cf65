// Effect classes by name: the title registers its classes at start-up, and the mixer
// creates effects for a voice's chain from the class named by each descriptor.
#pragma once

#include <string>
#include <string_view>

#include "console/audio/audio_effect.h"

namespace console {

struct EffectClass {
  std::string name;
  EffectFactory create = nullptr;
  EffectQuerySize query_size = nullptr;
};

// Replaces a class registered under the same name.
void RegisterEffectClass(EffectClass effect_class);
const EffectClass* FindEffectClass(std::string_view name);

}  // namespace console
