/*
 * Turns a wave-bank file into entries that describe data inside its own image. GetWaveBank joins
 * the list's prefix, the name and the suffix into a path and searches the banks held; on a miss
 * LoadWaveBank reads the whole file and ParseWaveBank checks the regions it uses before decoding
 * the records. The index it returns picks the bank, and GetWaveEntry then picks the wave. The path
 * parts must be set before a lookup, and clearing the list destroys the banks with their images
 * and entries.
 */
#include "sound/engine/wave_bank.h"

#include <fmt/format.h>

#include "console/audio/audio_types.h"
#include "game/core/startup_failure.h"
#include "kiln/base/game_path.h"
#include "kiln/base/string_util.h"
#include "kiln/cvar/runtime_flags.h"
#include "kiln/logging/logging.h"
#include "sound/engine/platform_calls.h"
#include "sound/engine/wave_bank_format.h"

namespace starvane {
namespace {

namespace format = wave_bank_format;

// The image starts on the same boundary as wave data in the file, so data at file offset 4096 also
// lies on a 2048-byte boundary in memory.
constexpr uint32_t kWaveBankAlignment = 2048;

uint32_t AudioCategory() {
  return KILN_LOG_CATEGORY("audio");
}

// Where a region starts, when `size` bytes from there lie inside the image.
std::optional<uint32_t> RegionStart(const WaveBank& bank, uint32_t region, uint64_t size) {
  const uint32_t start = format::ReadBigEndian32(bank.header + format::RegionOffsetField(region));
  // The sum is 64-bit because `size` is, so a large offset cannot wrap. In a 100-byte image an
  // 8-byte region at 96 is refused (104 > 100), while an empty one at 100 passes.
  if (start + size > bank.imageSize) {
    return std::nullopt;
  }
  return start;
}

WaveEntry DecodeEntry(WaveBank& bank, uint32_t index, const uint8_t* record) {
  // For example, the word 0xBB805 decodes to compressed, 2 channels and 48000 Hz.
  const format::WaveFormat wave =
      format::DecodeFormatWord(format::ReadBigEndian32(record + format::kEntryFormatField));
  const format::LoopWord loop =
      format::DecodeLoopWord(format::ReadBigEndian32(record + format::kEntryLoopWordField));
  WaveEntry entry;
  // The entry points back at its bank, so the bank must stay at this address; it is not copyable
  // and the list holds it by pointer.
  entry.bank = &bank;
  entry.index = index;
  entry.offset = format::ReadBigEndian32(record + format::kEntryOffsetField);
  entry.length = format::ReadBigEndian32(record + format::kEntryLengthField);
  entry.type = wave.compressed ? console::kSampleTypeXma : console::kSampleTypePcm;
  entry.channels = wave.channels;
  entry.rate = wave.rate;
  entry.loopStart = format::ReadBigEndian32(record + format::kEntryLoopStartField);
  entry.loopLength = loop.length;
  entry.loopSubA = loop.subA;
  entry.loopSubB = loop.subB;
  return entry;
}

// Lays the regions over the image and decodes the entries. A wrong magic, a newer
// version or the streaming flag are passed over: the layout is read regardless. Returns
// the file's first fault, if it has one.
std::optional<std::string> ParseWaveBank(WaveBank& bank) {
  // The region offsets are read without further checks, the last of them at bytes 40 to 43, so the
  // header must be whole first.
  if (bank.imageSize < format::kHeaderSize) {
    return fmt::format("it holds {} bytes, less than its {}-byte header", bank.imageSize,
                       format::kHeaderSize);
  }
  bank.header = bank.image;
  std::optional<uint32_t> bankData =
      RegionStart(bank, format::kBankDataRegion, format::kBankDataSize);
  if (!bankData) {
    return "its bank data lies outside the file";
  }
  bank.bankData = bank.image + *bankData;
  const uint32_t entryCount = format::ReadBigEndian32(bank.bankData + 4);
  // Compared as a signed number, a count of 2^31 or more makes no entries.
  if (static_cast<int32_t>(entryCount) < 0) {
    return fmt::format("its entry count {} is 2^31 or more", entryCount);
  }
  // The product needs 64 bits: 0x10000000 entries of 24 bytes would wrap in 32.
  std::optional<uint32_t> metadata =
      RegionStart(bank, format::kEntryMetadataRegion, uint64_t{entryCount} * format::kEntrySize);
  if (!metadata) {
    return fmt::format("its {} entry records do not fit in the file", entryCount);
  }
  // Only the start is checked here, with size 0, as the loop below checks the data of each entry.
  std::optional<uint32_t> waveData = RegionStart(bank, format::kWaveDataRegion, 0);
  if (!waveData) {
    return "its wave data lies outside the file";
  }
  bank.entryMetadata = bank.image + *metadata;
  bank.waveData = bank.image + *waveData;

  // The faults returned above leave the entries empty; from here on a fault costs only the entries
  // it touches.
  bank.entries.resize(entryCount);
  std::optional<std::string> fault;
  uint32_t dropped = 0;
  for (uint32_t j = 0; j < entryCount; ++j) {
    const WaveEntry entry = DecodeEntry(bank, j, bank.entryMetadata + j * format::kEntrySize);
    // Widening the first term keeps the whole sum in 64 bits, so a huge offset plus length cannot
    // wrap back inside the image.
    if (uint64_t{*waveData} + entry.offset + entry.length > bank.imageSize) {
      if (!fault) {
        fault = fmt::format("the data of entry {} lies outside the file", j);
      }
      ++dropped;
      continue;
    }
    bank.entries[j] = std::make_unique<WaveEntry>(entry);
  }
  // The first drop has set the fault, so there is text to extend; a single drop is already told by
  // its own message.
  if (dropped > 1) {
    *fault += fmt::format(" ({} entries dropped)", dropped);
  }
  return fault;
}

}  // namespace

WaveBank::~WaveBank() {
  if (image != nullptr) {
    PlatformCalls().physicalFree(image);
  }
}

void SetWaveBankPrefix(WaveBankList& list, std::string_view text) {
  list.prefix = std::string(text);
}

void SetWaveBankSuffix(WaveBankList& list, std::string_view text) {
  list.suffix = std::string(text);
}

void ClearWaveBankList(WaveBankList& list) {
  list.prefix.reset();
  list.suffix.reset();
  list.banks.clear();
}

void LoadWaveBanks(WaveBankList& list, std::string_view prefix, std::string_view suffix) {
  // Clearing comes first because it also resets the two path parts set next.
  ClearWaveBankList(list);
  SetWaveBankPrefix(list, prefix);
  SetWaveBankSuffix(list, suffix);
}

int32_t GetWaveBank(WaveBankList& list, std::string_view name) {
  const std::string path = list.prefix.value_or("") + std::string(name) + list.suffix.value_or("");
  for (size_t k = 0; k < list.banks.size(); ++k) {
    if (kiln::string::ascii_equal_case(list.banks[k]->path, path)) {
      return static_cast<int32_t>(k);
    }
  }
  auto bank = std::make_unique<WaveBank>(&list);
  LoadWaveBank(*bank, path);
  // Appended even after a failed load, so a later request for the same path finds this bank and
  // does not read the disc again.
  list.banks.push_back(std::move(bank));
  return static_cast<int32_t>(list.banks.size() - 1);
}

bool LoadWaveBank(WaveBank& bank, std::string_view path) {
  const SoundPlatformCalls& calls = PlatformCalls();
  bank.path = std::string(path);
  const console::kernel::Handle file = calls.createFile(
      bank.path.c_str(), console::kernel::kGenericRead, console::kernel::kFileShareRead, nullptr,
      console::kernel::kOpenExisting, 0, console::kernel::kNullHandle);
  if (file == console::kernel::kInvalidHandleValue) {
    HandleDiscReadError(kiln::GameFileName(FLAGS_game_data_root.get(), bank.path));
    return false;
  }
  const uint32_t size = calls.getFileSize(file, nullptr);
  bank.image = static_cast<uint8_t*>(calls.physicalAlloc(size, console::kernel::kPhysicalAnyAddress,
                                                         kWaveBankAlignment,
                                                         console::kernel::kPageReadWrite));
  if (bank.image == nullptr) {
    KILN_LOG_ERROR(AudioCategory(), "Wave bank {}: no memory for its {} bytes", bank.path, size);
    calls.closeHandle(file);
    return false;
  }
  uint32_t read = 0;
  const bool readOk = calls.readFile(file, bank.image, size, &read, nullptr);
  calls.closeHandle(file);
  if (!readOk || read != size) {
    // Freed and set to null together, or the destructor would free the block a second time.
    calls.physicalFree(bank.image);
    bank.image = nullptr;
    HandleDiscReadError(kiln::GameFileName(FLAGS_game_data_root.get(), bank.path));
    return false;
  }
  // Set only after a full read; a failed load leaves no entries, so GetWaveEntry answers null for
  // every index.
  bank.imageSize = size;
  // Damage does not fail the load: the image stays and the entries that passed can be used.
  if (std::optional<std::string> fault = ParseWaveBank(bank)) {
    KILN_LOG_ERROR(AudioCategory(), "Wave bank {} is damaged: {}", bank.path, *fault);
  }
  return true;
}

const WaveEntry* GetWaveEntry(const WaveBank& bank, uint32_t index) {
  return index < bank.entries.size() ? bank.entries[index].get() : nullptr;
}

std::string WaveBankName(const WaveBank& bank) {
  // The host path is resolved anew at each call, not remembered from the load.
  const std::optional<std::filesystem::path> host =
      kiln::ResolveGamePath(FLAGS_game_data_root.get(), bank.path);
  return host ? fmt::format("{} (loaded from {})", bank.path, host->string()) : bank.path;
}

}  // namespace starvane
