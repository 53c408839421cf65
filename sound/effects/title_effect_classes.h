// Registers the title's seventeen effect classes with the console's effect registry, each
// under its class name, so the mixer can create them for a voice's effect chain.
#pragma once

#include "sound/effects/effect_tuning.h"

namespace starvane {

// Keeps a copy of `tuning` for every effect created from then on; call at start-up,
// before any voice exists.
void RegisterTitleEffectClasses(const AudioEffectTuning& tuning);

}  // namespace starvane
