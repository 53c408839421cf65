// ParseSoundBank: builds a bank's nodes, cues and variable block from its chunk file.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "sound/banks/bank_keywords.h"
#include "sound/banks/chunk_file_cache.h"
#include "sound/banks/node_builders.h"
#include "sound/banks/sound_bank.h"

namespace starvane::sound {

struct BankParseInput {
  const SoundBankKeywords& keywords;
  ChunkFileCache& cache;
  std::span<const NodeBuilder> builders = GameNodeBuilders();
};

// Enters the bank's lock and builds the bank from the named chunk file (loaded into the cache
// when it is not there yet). 1 when the bank was built: the lock stays held for the bank's
// start-up. 0, with the lock released, for a file that cannot be loaded, a section of no
// known name (what earlier sections built stays) or a malformed bank (one error naming the
// file and the fault; the bank is left empty).
uint32_t ParseSoundBank(SoundBank& bank, const std::string& file_name, SoundContext* context,
                        const BankParseInput& input);

}  // namespace starvane::sound
