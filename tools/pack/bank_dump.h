// Prints a sound-bank chunk file back as bank source; compiling the text gives the same file.
#pragma once

#include <string>

#include "sound/banks/bank_keywords.h"
#include "sound/banks/chunk.h"
#include "sound/banks/file_stream.h"

namespace starvane::pack {

// False with the fault when the tree is not a bank the compiler could have written.
bool DumpBank(const sound::Chunk* root, const sound::ChunkFile& file,
              const sound::SoundBankKeywords& keywords, std::string* out, std::string* error);

}  // namespace starvane::pack
