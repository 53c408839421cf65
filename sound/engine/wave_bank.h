// Wave banks: files of the title data holding many waves behind a header and a table of
// descriptions, loaded whole into physical memory the first time a sound bank names them
// and played in place from there.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace starvane {

struct WaveBank;
struct WaveBankList;

struct WaveEntry {
  WaveBank* bank = nullptr;
  uint32_t index = 0;   // within the bank, in file order
  uint32_t offset = 0;  // of the data within the wave-data region
  uint32_t length = 0;  // bytes
  uint32_t type = 0;    // console::kSampleTypePcm or kSampleTypeXma
  uint32_t channels = 0;
  uint32_t rate = 0;  // Hz
  // The loop region of a compressed wave.
  uint32_t loopStart = 0;
  uint32_t loopLength = 0;
  uint8_t loopSubA = 0;
  uint8_t loopSubB = 0;
  // Set once the wave has been reported as one that cannot play.
  mutable bool faultReported = false;
};

struct WaveBank {
  explicit WaveBank(WaveBankList* owner) : list(owner) {}
  ~WaveBank();
  WaveBank(const WaveBank&) = delete;
  WaveBank& operator=(const WaveBank&) = delete;

  WaveBankList* list;
  std::string path;
  // In file order; an entry whose data lies outside the file is dropped and left null,
  // so the indexes of the others hold.
  std::vector<std::unique_ptr<WaveEntry>> entries;
  uint8_t* image = nullptr;  // the whole file, in physical memory; null when not loaded
  uint32_t imageSize = 0;
  const uint8_t* header = nullptr;
  const uint8_t* bankData = nullptr;
  const uint8_t* entryMetadata = nullptr;
  const uint8_t* waveData = nullptr;
};

struct WaveBankList {
  std::optional<std::string> prefix;
  std::optional<std::string> suffix;
  // A bank is named by its index here; banks are only appended.
  std::vector<std::unique_ptr<WaveBank>> banks;
};

// Empties the list and keeps the two path parts; loads nothing.
void LoadWaveBanks(WaveBankList& list, std::string_view prefix, std::string_view suffix);
void SetWaveBankPrefix(WaveBankList& list, std::string_view text);
void SetWaveBankSuffix(WaveBankList& list, std::string_view text);
// Drops the path parts and every bank.
void ClearWaveBankList(WaveBankList& list);

// The index of the bank of the file prefix + name + suffix, compared ignoring case; a
// bank not loaded yet is loaded and appended, whatever the load gives.
int32_t GetWaveBank(WaveBankList& list, std::string_view name);

// Reads the file into the bank. A file that is missing or cannot be read is a disc-read
// error (HandleDiscReadError); without physical memory the bank stays empty. A damaged
// file is logged once, naming it and the fault, and keeps only the entries that lie
// wholly inside it. False when the bank has no image.
bool LoadWaveBank(WaveBank& bank, std::string_view path);

// The entry at `index`; null at or beyond the count, or for a dropped entry.
const WaveEntry* GetWaveEntry(const WaveBank& bank, uint32_t index);

// The bank as messages name it: its console name and, where one is found under the game
// data folder, the host file it was loaded from.
std::string WaveBankName(const WaveBank& bank);

}  // namespace starvane
