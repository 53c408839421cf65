/*
 * Gathers the limits of the two reverb block kinds from the title data and keeps one shared copy.
 * BindEffectBlockTuning only builds and returns the struct; the getter shows the limits once
 * SetEffectBlockTuning has stored them.
 */
#include "sound/banks/kinds/effect_block_tuning.h"

namespace starvane::sound {
namespace {

// Every limit is 0.0 until the setter runs, so binding has to precede the first use.
EffectBlockTuning bound;

}  // namespace

EffectBlockTuning BindEffectBlockTuning(const TitleData& data) {
  // Completes the key with the letter: native("a") reads sound_banks.native_block.limit_a.
  auto native = [&](std::string_view letter) {
    return data.GetFloat("sound_banks.native_block.limit_" + std::string(letter));
  };
  auto i3dl2 = [&](std::string_view role) {
    return data.GetFloat("sound_banks.i3dl2_block." + std::string(role));
  };
  // decayRatioMax, levelMax and diffusionMax come from biquad and chorus entries, so editing those
  // entries moves these limits too.
  return {
      .native = {.a = native("a"),
                 .b = native("b"),
                 .c = native("c"),
                 .d = native("d"),
                 .e = native("e"),
                 .f = native("f"),
                 .g = native("g"),
                 .h = native("h"),
                 .i = native("i"),
                 .j = native("j"),
                 .k = native("k"),
                 .l = native("l")},
      .i3dl2 = {.levelFloor = i3dl2("level_floor"),
                .levelScale = i3dl2("level_scale"),
                .rolloffMax = i3dl2("rolloff_max"),
                .decayMin = i3dl2("decay_min"),
                .decayMax = i3dl2("decay_max"),
                .decayRatioMax = data.GetFloat("biquad.q_divisor"),
                .reflectionsFloor = i3dl2("reflections_floor"),
                .levelMax = data.GetFloat("chorus.rate_max"),
                .reflectionsDelayMax = i3dl2("reflections_delay_max"),
                .diffusionMax = data.GetFloat("chorus.rate_default"),
                .densityMax = i3dl2("density_max"),
                .hfReferenceMax = i3dl2("hf_reference_max")},
  };
}

void SetEffectBlockTuning(const EffectBlockTuning& tuning) {
  bound = tuning;
}

// The reference is to the shared copy, so a later SetEffectBlockTuning changes what a holder of it
// reads.
const EffectBlockTuning& GetEffectBlockTuning() {
  return bound;
}

}  // namespace starvane::sound
