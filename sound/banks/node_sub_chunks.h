// The sub-chunks of a node: the node chunk's children after its data chunk, read into the
// node right after its initialiser.
#pragma once

#include <stdexcept>
#include <string>

#include "sound/banks/bank_keywords.h"
#include "sound/banks/chunk.h"

namespace starvane::sound {

class SoundNode;

// A bank file whose structure is broken; the message names the fault.
class BankFault : public std::runtime_error {
 public:
  explicit BankFault(const std::string& fault) : std::runtime_error(fault) {}
};

// The data of a chunk's first child, which must hold at least `bytes` bytes.
const uint8_t* RequireData(const Chunk* chunk, uint32_t bytes, const char* what);

// Child entries of the wave players (one per sub-chunk, null for a foreign one) and of the
// plain submix (appended), and the plain submix's effect list. Other kinds take none yet.
void ReadNodeSubChunks(SoundNode& node, const Chunk* node_chunk, const ChunkFile& file,
                       const SoundBankKeywords& keywords);

}  // namespace starvane::sound
