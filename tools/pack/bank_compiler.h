// Compiles a bank source into the chunk tree of a sound-bank file: names resolved to
// indices, every string stored once, the variable shares, counts and block size computed.
// Refuses, with the file and line, what the game could not use.
#pragma once

#include <string>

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

bool CompileBank(const BankSource& source, const sound::SoundBankKeywords& keywords,
                 const sound::SoundIdNames& names, sound::ChunkTree* out, std::string* error);

}  // namespace starvane::pack
