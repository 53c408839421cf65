// The wave banks, synthesised from the recipe files data/sound/*.toml: each bank is one
// "DNBW" file of 16-bit big-endian PCM waves, each wave's data on a 2048-byte boundary.
// Each wave is made by the synthesiser of tools/pack/synth from its recipe; the output is the
// same, byte for byte, on every run. With --wav, every wave is also written as a WAV file.
#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <vector>

#include <fmt/format.h>
#include <toml++/toml.h>

#include "console/audio/pcm_format.h"
#include "kiln/base/string_util.h"
#include "sound/engine/wave_bank_format.h"
#include "tools/pack/pack_step.h"
#include "tools/pack/synth/recipe_reader.h"
#include "tools/pack/synth/wav_file.h"
#include "tools/pack/synth/wave_synth.h"

namespace starvane::pack {
namespace {

namespace format = wave_bank_format;

// A finished wave waiting for the bank layout: the recipe still supplies the channels and rate for
// its entry, and the size of bytes supplies the length.
struct PackedWave {
  synth::WaveRecipe recipe;
  std::vector<uint8_t> bytes;  // big-endian samples
};

// Converts sample by sample with the console's encoder, so the result does not depend on the
// host's byte order.
std::vector<uint8_t> BigEndianBytes(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> bytes(samples.size() * console::kPcmBytesPerSample);
  for (size_t i = 0; i < samples.size(); ++i) {
    console::EncodePcmSample(samples[i], &bytes[i * console::kPcmBytesPerSample]);
  }
  return bytes;
}

// Creates the parent folders first. Their error code is not tested, because a folder that could
// not be made shows up as a failed open below.
bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
               std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    *error = fmt::format("cannot write {}", path.string());
    return false;
  }
  return true;
}

// Rounds up to the next multiple of the alignment and leaves exact multiples alone: with 2048, 0
// stays 0, 1 gives 2048, 2048 stays and 2049 gives 4096.
uint32_t AlignUp(size_t value) {
  return static_cast<uint32_t>((value + format::kWaveDataAlignment - 1) /
                               format::kWaveDataAlignment * format::kWaveDataAlignment);
}

// Lays the file out as header, bank data, one entry per wave, then the aligned wave data. All
// offsets are worked out first, so the buffer is allocated once at its final size and filled in
// place.
std::vector<uint8_t> BuildWaveBank(const std::vector<PackedWave>& waves) {
  const uint32_t count = static_cast<uint32_t>(waves.size());
  const uint32_t bankData = format::kHeaderSize;
  const uint32_t metadata = bankData + format::kBankDataSize;
  const uint32_t metadataEnd = metadata + count * format::kEntrySize;
  const uint32_t waveData = AlignUp(metadataEnd);
  std::vector<uint32_t> offsets;
  uint32_t waveLength = 0;
  // Offsets count from the start of the wave data, not of the file. Waves of 3000 and 100 bytes
  // get offsets 0 and 4096, and waveLength ends at 6144.
  for (const PackedWave& w : waves) {
    offsets.push_back(waveLength);
    waveLength = AlignUp(waveLength + w.bytes.size());
  }
  // The zero fill also serves as the padding between waves and after the last one.
  std::vector<uint8_t> file(size_t{waveData} + waveLength, 0);
  auto put = [&file](uint32_t at, uint32_t value) { format::WriteBigEndian32(value, &file[at]); };
  put(0, format::kMagic);
  put(format::kVersionOffset, format::kNewestVersion);
  // Each pair is an offset and a length. The two empty regions still point at the end of the
  // entries, and the order must match the region indexes used in the loop below.
  const uint32_t regions[format::kRegionCount][2] = {
      {bankData, format::kBankDataSize},
      {metadata, count * format::kEntrySize},
      {metadataEnd, 0},
      {metadataEnd, 0},
      {waveData, waveLength},
  };
  for (uint32_t r = 0; r < format::kRegionCount; ++r) {
    put(format::RegionOffsetField(r), regions[r][0]);
    put(format::RegionLengthField(r), regions[r][1]);
  }
  put(bankData, 0);
  put(bankData + 4, count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t record = metadata + i * format::kEntrySize;
    const synth::WaveRecipe& recipe = waves[i].recipe;
    const std::vector<uint8_t>& bytes = waves[i].bytes;
    put(record + format::kEntryFormatField,
        format::EncodeFormatWord({false, recipe.channels, recipe.rate}));
    put(record + format::kEntryOffsetField, offsets[i]);
    // The length is the wave's own size without padding, so the 3000-byte wave above records 3000
    // although the next one starts at 4096.
    put(record + format::kEntryLengthField, static_cast<uint32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), file.begin() + waveData + offsets[i]);
  }
  return file;
}

// Writes the bank file after all its waves have been made, so a bad recipe leaves no new bank. WAV
// files of earlier waves may already be on disk by then.
bool PackBank(const toml::table& bank, const std::string& where, const PackContext& context,
              std::string* error) {
  const std::string name = bank["name"].value_or(std::string());
  // The name becomes part of output paths, so separators and dots are refused. A missing name, or
  // one that is not a text, reads as empty and fails as well.
  if (name.empty() || name.find_first_of("/\\.") != std::string::npos) {
    *error = fmt::format("{}: 'name' must be a plain file name", where);
    return false;
  }
  const toml::array* recipes = bank["wave"].as_array();
  // An empty array does not count as an array of tables, so a bank has at least one wave and
  // as_table in the loop cannot give null.
  if (recipes == nullptr || !recipes->is_array_of_tables()) {
    *error = fmt::format("{}: needs [[bank.wave]] entries", where);
    return false;
  }
  std::vector<PackedWave> waves;
  std::set<std::string> names;
  for (size_t i = 0; i < recipes->size(); ++i) {
    const toml::table& t = *recipes->get(i)->as_table();
    const std::string waveWhere =
        fmt::format("{} wave {} (line {})", where, i, t.source().begin.line);
    std::optional<synth::WaveRecipe> recipe = synth::ReadWaveRecipe(t, waveWhere, error);
    if (!recipe) {
      return false;
    }
    // With WAV output on, the name is also a file name in the bank's folder, where a repeat would
    // overwrite the earlier wave.
    if (!names.insert(recipe->name).second) {
      *error = fmt::format("{}: the name '{}' is used twice", waveWhere, recipe->name);
      return false;
    }
    const std::vector<int16_t> samples = synth::SynthesiseWave(*recipe);
    // An empty wav_dir turns WAV output off. The WAV is made from the host-order samples, before
    // the big-endian conversion.
    if (!context.wav_dir.empty() &&
        !WriteFile(context.wav_dir / name / (recipe->name + ".wav"),
                   synth::WavFileBytes(samples, recipe->channels, recipe->rate), error)) {
      return false;
    }
    // The recipe is moved last, after its name, channels and rate have been used above.
    waves.push_back({std::move(*recipe), BigEndianBytes(samples)});
  }
  return WriteFile(context.out_dir / "audio" / (name + ".wbk"), BuildWaveBank(waves), error);
}

// Packs the banks of one recipe file.
bool PackRecipeFile(const std::filesystem::path& recipes, std::set<std::string>* names,
                    const PackContext& context, std::string* error) {
  const std::string file = recipes.filename().string();
  toml::table root;
  try {
    root = toml::parse_file(recipes.string());
  } catch (const toml::parse_error& e) {
    *error = fmt::format("{}:{}: {}", file, e.source().begin.line, e.description());
    return false;
  }
  const toml::array* banks = root["bank"].as_array();
  if (banks == nullptr || !banks->is_array_of_tables()) {
    *error = fmt::format("{}: needs [[bank]] recipes", file);
    return false;
  }
  for (size_t i = 0; i < banks->size(); ++i) {
    const toml::table& bank = *banks->get(i)->as_table();
    const std::string where = fmt::format("{}:{}: bank {}", file, bank.source().begin.line, i);
    // Wave banks are found ignoring case, so two names may not differ in case alone.
    if (!names->insert(kiln::string::to_lower_ascii(bank["name"].value_or(std::string()))).second) {
      *error = fmt::format("{}: a bank of that name is made already", where);
      return false;
    }
    // A bank without a name has entered the set as an empty text by now; PackBank is what refuses
    // it.
    if (!PackBank(bank, where, context, error)) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Stops at the first failure, and banks written before it stay in the output folder.
bool PackWaveBanks(const PackContext& context, std::string* error) {
  // Every recipe file of data/sound, in name order so the same data always packs alike.
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(context.data_dir / "sound", ec)) {
    if (entry.path().extension() == ".toml") {
      files.push_back(entry.path());
    }
  }
  if (ec) {
    *error = fmt::format("cannot read {}: {}", (context.data_dir / "sound").string(), ec.message());
    return false;
  }
  std::sort(files.begin(), files.end());
  // One set serves all the files, so "Drums" in one file and "drums" in another clash: both are
  // entered as "drums".
  std::set<std::string> names;
  for (const std::filesystem::path& file : files) {
    if (!PackRecipeFile(file, &names, context, error)) {
      return false;
    }
  }
  return true;
}

}  // namespace starvane::pack
