// Compiles a bank source into the chunk tree of a sound-bank file: names resolved to
// indices, every string stored once, the variable shares, counts and block size computed.
// Refuses, with the file and line, what the game could not use.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "sound/banks/bank_keywords.h"
#include "sound/banks/chunk.h"
#include "tools/pack/bank_source.h"

namespace starvane::pack {

// Bytes of a bank's variable block below the first node's share.
inline constexpr uint32_t kBankReservedBytes = 384;
inline constexpr uint32_t kCueStateBytes = 20;
inline constexpr uint32_t kMaxPlayerVoices = 10;
inline constexpr uint32_t kMaxEffects = 255;
inline constexpr size_t kMaxNameBytes = 255;

// One wave a recipe puts into a wave bank.
struct WaveRecipeInfo {
  std::string name;
  uint32_t channels = 0;
};
// The waves of each wave bank in entry order, keyed by the bank's name in lower case (the
// game finds wave banks ignoring case). Players may name their wave_entry by the wave's
// name; a player whose bank is listed must play waves of its own channel count.
using WaveCatalog = std::map<std::string, std::vector<WaveRecipeInfo>>;

bool CompileBank(const BankSource& source, const sound::SoundBankKeywords& keywords,
                 const sound::SoundIdNames& names, sound::ChunkTree* out, std::string* error,
                 const WaveCatalog& waves = {});

}  // namespace starvane::pack
