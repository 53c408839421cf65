/*
 * Compiles the authored bank sources into bank files and turns a bank file back into source text.
 * Packing reads the title's keywords and names first, then the wave catalog, then compiles each
 * source against both; dumping needs only the title. The first failure ends the run, travelling up
 * as false with its message in *error, so files compiled before it stay on disk.
 */
#include "tools/pack/sound_bank_step.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <toml++/toml.h>

#include "kiln/base/string_util.h"
#include "sound/banks/file_stream.h"
#include "tools/pack/bank_compiler.h"
#include "tools/pack/bank_dump.h"
#include "tools/pack/pack_step.h"
#include "tools/pack/title_value_source.h"

namespace starvane::pack {

// The title values report a fault by returning false, but a runtime_error thrown while keywords or
// names are built is turned into the same result here. Since keywords are stored before names,
// *out is complete only on true.
bool ReadSoundBankTitle(const std::filesystem::path& title_dir, SoundBankTitle* out,
                        std::string* error) {
  TitleValues values;
  if (!ReadTitleValues(title_dir, &values, error)) {
    return false;
  }
  try {
    const TitleValueSource source(values);
    out->keywords = sound::ReadSoundBankKeywords(source);
    out->names = sound::ReadSoundIdNames(source);
  } catch (const std::runtime_error& fault) {
    *error = fault.what();
    return false;
  }
  return true;
}

bool ReadWaveCatalog(const std::filesystem::path& sound_dir, WaveCatalog* out, std::string* error) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(sound_dir, ec)) {
    if (entry.path().extension() == ".toml") {
      files.push_back(entry.path());
    }
  }
  // Directory order is unspecified; sorting makes waves gathered from several files land in the
  // same order on each run.
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path& file : files) {
    toml::table root;
    try {
      root = toml::parse_file(file.string());
    } catch (const toml::parse_error& e) {
      *error = fmt::format("{}:{}: {}", file.string(), e.source().begin.line, e.description());
      return false;
    }
    const toml::array* banks = root["bank"].as_array();
    for (size_t b = 0; banks != nullptr && b < banks->size(); ++b) {
      const toml::table* bank = banks->get(b)->as_table();
      const toml::array* waves = bank == nullptr ? nullptr : (*bank)["wave"].as_array();
      if (waves == nullptr) {
        continue;  // the wave-bank step refuses malformed recipes itself
      }
      // Banks are keyed by lower-cased name, so entries called Ui and UI append to one list.
      std::vector<WaveRecipeInfo>& list =
          (*out)[kiln::string::to_lower_ascii((*bank)["name"].value_or(std::string()))];
      for (size_t w = 0; w < waves->size(); ++w) {
        const toml::table* wave = waves->get(w)->as_table();
        // An entry that is no table still takes a slot, so the waves after it keep their
        // positions.
        list.push_back({wave == nullptr ? std::string() : (*wave)["name"].value_or(std::string()),
                        wave == nullptr ? 0u : (*wave)["channels"].value_or(0u)});
      }
    }
  }
  // When the directory cannot be opened the iterator starts at its end, so the loops above do
  // nothing and the fault is reported here.
  if (ec) {
    *error = fmt::format("{}: cannot be listed: {}", sound_dir.string(), ec.message());
    return false;
  }
  return true;
}

// Output is written only once parsing and compiling have both succeeded, so a faulty source leaves
// an earlier bank file as it was.
bool CompileBankFile(const std::filesystem::path& source, const std::filesystem::path& output,
                     const SoundBankTitle& title, std::string* error, const WaveCatalog& waves) {
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    *error = fmt::format("{}: cannot be read", source.string());
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  BankSource bank;
  sound::ChunkTree root;
  if (!ParseBankSource(source.string(), text.str(), title.keywords, &bank, error) ||
      !CompileBank(bank, title.keywords, title.names, &root, error, waves)) {
    return false;
  }
  sound::ChunkFile file(title.keywords.data_names());
  if (!file.SaveChunkTree(output.string(), root.get())) {
    *error = fmt::format("{}: {}", output.string(), file.error());
    return false;
  }
  return true;
}

bool DumpBankFile(const std::filesystem::path& path, const SoundBankTitle& title, std::string* out,
                  std::string* error) {
  sound::ChunkFile file(title.keywords.data_names());
  sound::Chunk* loaded = nullptr;
  const bool read = file.Load(path.string(), &loaded);
  // Handed to root before the result is checked, so a failed load leaves through the same owner as
  // a good one.
  const sound::ChunkTree root(loaded);
  if (!read) {
    *error = fmt::format("{}: {}", path.string(), file.error());
    return false;
  }
  if (!DumpBank(root.get(), file, title.keywords, out, error)) {
    *error = fmt::format("{}: {}", path.string(), *error);
    return false;
  }
  return true;
}

bool PackSoundBanks(const PackContext& context, std::string* error) {
  SoundBankTitle title;
  if (!ReadSoundBankTitle(context.data_dir / "title", &title, error)) {
    return false;
  }
  const std::filesystem::path sources = context.data_dir / "sound";
  WaveCatalog waves;
  if (!ReadWaveCatalog(sources, &waves, error)) {
    return false;
  }
  const std::filesystem::path audio = context.out_dir / "audio";
  std::error_code ec;
  std::filesystem::create_directories(audio, ec);
  if (ec) {
    *error = fmt::format("{}: cannot be created: {}", audio.string(), ec.message());
    return false;
  }
  std::vector<std::filesystem::path> banks;
  for (const auto& entry : std::filesystem::directory_iterator(sources, ec)) {
    if (entry.path().extension() == ".bank") {
      banks.push_back(entry.path());
    }
  }
  std::sort(banks.begin(), banks.end());
  for (const std::filesystem::path& bank : banks) {
    // A source ui.bank becomes audio/ui.sbk.
    const std::filesystem::path output = audio / bank.stem().concat(".sbk");
    if (!CompileBankFile(bank, output, title, error, waves)) {
      return false;
    }
  }
  return true;
}

int DumpBankMain(int argc, char** argv) {
  std::filesystem::path data_dir = STARVANE_DEFAULT_DATA_DIR;
  // The count includes the program name: --dump FILE makes 3 and --data DIR makes 5, while 5 with
  // another flag falls through to the usage message.
  if (argc == 5 && std::string(argv[3]) == "--data") {
    data_dir = argv[4];
  } else if (argc != 3) {
    std::fprintf(stderr, "usage: starvane_pack --dump FILE [--data DIR]\n");
    return 2;
  }
  SoundBankTitle title;
  std::string text;
  std::string error;
  if (!ReadSoundBankTitle(data_dir / "title", &title, &error) ||
      !DumpBankFile(argv[2], title, &text, &error)) {
    std::fprintf(stderr, "starvane_pack: %s\n", error.c_str());
    return 1;
  }
  // Nothing reaches stdout until the whole dump has succeeded, so a failed one prints no partial
  // source.
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

}  // namespace starvane::pack
