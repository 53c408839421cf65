// The sound-bank step of the pack tool: every data/sound/*.bank source compiled into
// audio/<name>.sbk, and the dump of a bank file back to source.
#pragma once

#include <filesystem>
#include <string>

#include "sound/banks/bank_keywords.h"
#include "tools/pack/bank_compiler.h"

namespace starvane::pack {

struct SoundBankTitle {
  sound::SoundBankKeywords keywords;
  sound::SoundIdNames names;
};

// The keywords and names of the authored title data; false with the fault.
bool ReadSoundBankTitle(const std::filesystem::path& title_dir, SoundBankTitle* out,
                        std::string* error);

// The waves every wave-bank recipe file (`*.toml` in `sound_dir`) lists, bank by bank:
// each [[bank]] with its name and its [[bank.wave]] entries (name, channels) in order.
bool ReadWaveCatalog(const std::filesystem::path& sound_dir, WaveCatalog* out, std::string* error);

// Compiles one source file into a bank file; players may name the catalog's waves.
bool CompileBankFile(const std::filesystem::path& source, const std::filesystem::path& output,
                     const SoundBankTitle& title, std::string* error,
                     const WaveCatalog& waves = {});

// The bank file as source text.
bool DumpBankFile(const std::filesystem::path& file, const SoundBankTitle& title, std::string* out,
                  std::string* error);

}  // namespace starvane::pack
