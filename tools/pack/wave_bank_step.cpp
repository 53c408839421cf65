// The wave banks, synthesised from the recipe files data/sound/*.toml: each bank is one
// "DNBW" file of 16-bit big-endian PCM waves, each wave's data on a 2048-byte boundary.
// Waves are plain tones and noise bursts with linear fades; the output is the same, byte
// for byte, on every run.
#include <algorithm>
#include <cmath>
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

namespace starvane::pack {
namespace {

namespace format = wave_bank_format;

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kMaxRate = 48000;
constexpr uint32_t kMaxChannels = 6;
constexpr double kMaxSeconds = 60.0;

struct WaveRecipe {
  std::string name;
  std::string kind;
  uint32_t rate = 0;
  uint32_t channels = 0;
  double seconds = 0.0;
  double frequency = 0.0;
  double amplitude = 0.0;
  uint32_t seed = 0;
  double attack = 0.0;
  double release = 0.0;
};

// Reads one number of a recipe within [low, high]; the fault names the recipe and key.
std::optional<double> Number(const toml::table& t, const char* key, double low, double high,
                             const std::string& where, std::string* error,
                             std::optional<double> absent = std::nullopt) {
  const toml::node* node = t.get(key);
  if (node == nullptr && absent) {
    return absent;
  }
  if (node == nullptr || !node->is_number() || !(*node->value<double>() >= low) ||
      !(*node->value<double>() <= high)) {
    *error = fmt::format("{}: '{}' must be a number from {} to {}", where, key, low, high);
    return std::nullopt;
  }
  return node->value<double>();
}

std::optional<WaveRecipe> ReadWave(const toml::table& t, const std::string& where,
                                   std::string* error) {
  WaveRecipe w;
  w.name = t["name"].value_or(std::string());
  w.kind = t["kind"].value_or(std::string());
  if (w.name.empty()) {
    *error = fmt::format("{}: 'name' must name the wave", where);
    return std::nullopt;
  }
  if (w.kind != "tone" && w.kind != "noise") {
    *error = fmt::format("{}: unknown kind '{}' (tone or noise)", where, w.kind);
    return std::nullopt;
  }
  auto rate = Number(t, "rate", 1000, kMaxRate, where, error);
  auto channels = rate ? Number(t, "channels", 1, kMaxChannels, where, error) : std::nullopt;
  auto seconds = channels ? Number(t, "seconds", 0.001, kMaxSeconds, where, error) : std::nullopt;
  auto amplitude = seconds ? Number(t, "amplitude", 0.0, 1.0, where, error) : std::nullopt;
  auto attack = amplitude ? Number(t, "attack", 0.0, *seconds, where, error, 0.0) : std::nullopt;
  auto release = attack ? Number(t, "release", 0.0, *seconds, where, error, 0.0) : std::nullopt;
  if (!release) {
    return std::nullopt;
  }
  if (*rate != std::floor(*rate) || *channels != std::floor(*channels)) {
    *error = fmt::format("{}: 'rate' and 'channels' must be whole numbers", where);
    return std::nullopt;
  }
  w.rate = static_cast<uint32_t>(*rate);
  w.channels = static_cast<uint32_t>(*channels);
  w.seconds = *seconds;
  w.amplitude = *amplitude;
  w.attack = *attack;
  w.release = *release;
  if (w.kind == "tone") {
    auto frequency = Number(t, "frequency", 1.0, w.rate / 2.0, where, error);
    if (!frequency) {
      return std::nullopt;
    }
    w.frequency = *frequency;
  } else {
    auto seed = Number(t, "seed", 0, 0xFFFFFFFF, where, error);
    if (!seed) {
      return std::nullopt;
    }
    w.seed = static_cast<uint32_t>(*seed);
  }
  return w;
}

// Interleaved big-endian 16-bit samples of the wave.
std::vector<uint8_t> Synthesise(const WaveRecipe& w) {
  const auto frames = static_cast<uint32_t>(std::lround(w.seconds * w.rate));
  std::vector<uint8_t> bytes(size_t{frames} * w.channels * console::kPcmBytesPerSample);
  std::vector<uint32_t> noise(w.channels);
  for (uint32_t c = 0; c < w.channels; ++c) {
    noise[c] = w.seed * 2654435761u + c * 40503u + 1u;
  }
  const double attackFrames = w.attack * w.rate;
  const double releaseFrames = w.release * w.rate;
  for (uint32_t n = 0; n < frames; ++n) {
    double envelope = 1.0;
    if (n < attackFrames) {
      envelope = n / attackFrames;
    }
    if (frames - n <= releaseFrames) {
      envelope = std::min(envelope, (frames - n - 1) / releaseFrames);
    }
    for (uint32_t c = 0; c < w.channels; ++c) {
      double value;
      if (w.kind == "tone") {
        value = std::sin(2.0 * kPi * w.frequency * n / w.rate);
      } else {
        noise[c] = noise[c] * 1664525u + 1013904223u;
        value = static_cast<double>(noise[c] >> 8) / double(1u << 23) - 1.0;
      }
      const double scaled = std::round(value * w.amplitude * envelope * 32767.0);
      console::EncodePcmSample(static_cast<int16_t>(std::clamp(scaled, -32768.0, 32767.0)),
                               &bytes[(size_t{n} * w.channels + c) * console::kPcmBytesPerSample]);
    }
  }
  return bytes;
}

uint32_t AlignUp(size_t value) {
  return static_cast<uint32_t>((value + format::kWaveDataAlignment - 1) /
                               format::kWaveDataAlignment * format::kWaveDataAlignment);
}

std::vector<uint8_t> BuildWaveBank(const std::vector<WaveRecipe>& waves) {
  std::vector<std::vector<uint8_t>> data;
  for (const WaveRecipe& w : waves) {
    data.push_back(Synthesise(w));
  }
  const uint32_t count = static_cast<uint32_t>(waves.size());
  const uint32_t bankData = format::kHeaderSize;
  const uint32_t metadata = bankData + format::kBankDataSize;
  const uint32_t metadataEnd = metadata + count * format::kEntrySize;
  const uint32_t waveData = AlignUp(metadataEnd);
  std::vector<uint32_t> offsets;
  uint32_t waveLength = 0;
  for (const std::vector<uint8_t>& d : data) {
    offsets.push_back(waveLength);
    waveLength = AlignUp(waveLength + d.size());
  }
  std::vector<uint8_t> file(size_t{waveData} + waveLength, 0);
  auto put = [&file](uint32_t at, uint32_t value) { format::WriteBigEndian32(value, &file[at]); };
  put(0, format::kMagic);
  put(format::kVersionOffset, format::kNewestVersion);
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
    put(record + format::kEntryFormatField,
        format::EncodeFormatWord({false, waves[i].channels, waves[i].rate}));
    put(record + format::kEntryOffsetField, offsets[i]);
    put(record + format::kEntryLengthField, static_cast<uint32_t>(data[i].size()));
    std::copy(data[i].begin(), data[i].end(), file.begin() + waveData + offsets[i]);
  }
  return file;
}

bool PackBank(const toml::table& bank, const std::string& where, const PackContext& context,
              std::string* error) {
  const std::string name = bank["name"].value_or(std::string());
  if (name.empty() || name.find_first_of("/\\.") != std::string::npos) {
    *error = fmt::format("{}: 'name' must be a plain file name", where);
    return false;
  }
  const toml::array* recipes = bank["wave"].as_array();
  if (recipes == nullptr || !recipes->is_array_of_tables()) {
    *error = fmt::format("{}: needs [[bank.wave]] entries", where);
    return false;
  }
  std::vector<WaveRecipe> waves;
  std::set<std::string> names;
  for (size_t i = 0; i < recipes->size(); ++i) {
    const toml::table& t = *recipes->get(i)->as_table();
    const std::string waveWhere =
        fmt::format("{} wave {} (line {})", where, i, t.source().begin.line);
    std::optional<WaveRecipe> wave = ReadWave(t, waveWhere, error);
    if (!wave) {
      return false;
    }
    if (!names.insert(wave->name).second) {
      *error = fmt::format("{}: the name '{}' is used twice", waveWhere, wave->name);
      return false;
    }
    waves.push_back(std::move(*wave));
  }
  const std::vector<uint8_t> file = BuildWaveBank(waves);
  const std::filesystem::path path = context.out_dir / "audio" / (name + ".wbk");
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  if (!out) {
    *error = fmt::format("cannot write {}", path.string());
    return false;
  }
  return true;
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
    if (!PackBank(bank, where, context, error)) {
      return false;
    }
  }
  return true;
}

}  // namespace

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
  std::set<std::string> names;
  for (const std::filesystem::path& file : files) {
    if (!PackRecipeFile(file, &names, context, error)) {
      return false;
    }
  }
  return true;
}

}  // namespace starvane::pack
