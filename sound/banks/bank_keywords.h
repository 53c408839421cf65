// The texts a sound-bank file is recognised by, and the cue and variable names the game binds
// its sound ids to: title data, read the same way by the game and by the bank compiler.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "sound/banks/file_stream.h"
#include "sound/banks/node_kinds.h"

namespace starvane::sound {

inline constexpr uint32_t kSoundCueIds = 63;       // 0..37 primary, 38..62 secondary
inline constexpr uint32_t kSoundVariableIds = 18;  // 0..9 primary, 10..17 secondary

struct SoundBankKeywords {
  std::string header;  // the header chunk and the header section
  std::string data;    // the data chunk of nodes, cues and sub-chunks
  std::string nodes;
  std::string cues;
  std::string cue;
  std::array<std::string, kSubChunkKindCount> sub_chunks;  // by SubChunkKind
  std::array<std::string, kNodeKindCount> kinds;           // by position - 1
  std::string root_tag;                                    // four characters
  std::string data_tree;
  std::string bank;

  ChunkDataNames data_names() const { return {header, data}; }
};

struct SoundIdNames {
  std::array<std::string, kSoundCueIds> cues;  // by sound id
  std::array<std::string, kSoundVariableIds> variables;
};

// Empty when the keywords can name a bank file: every keyword distinct, none but the header
// section equal to the header or data chunk name, and a root tag of four characters;
// otherwise the fault.
std::string CheckSoundBankKeywords(const SoundBankKeywords& keywords);

// Reads the entries from any source with GetString(name) and GetStrings(name, count), such as
// starvane::TitleData; the source reports a missing or ill-typed entry.
template <typename Source>
SoundBankKeywords ReadSoundBankKeywords(const Source& source) {
  SoundBankKeywords k;
  k.header = source.GetString("sound_banks.header");
  k.data = source.GetString("sound_banks.data");
  k.nodes = source.GetString("sound_banks.nodes");
  k.cues = source.GetString("sound_banks.cues");
  k.cue = source.GetString("sound_banks.cue");
  static constexpr const char* kSubChunkEntries[kSubChunkKindCount] = {
      "sound_banks.sub_chunks.output",   "sound_banks.sub_chunks.effect",
      "sound_banks.sub_chunks.point",    "sound_banks.sub_chunks.node_point",
      "sound_banks.sub_chunks.position", "sound_banks.sub_chunks.direction",
      "sound_banks.sub_chunks.pan_item"};
  for (uint32_t i = 0; i < kSubChunkKindCount; ++i) {
    k.sub_chunks[i] = source.GetString(kSubChunkEntries[i]);
  }
  const auto kinds = source.GetStrings("sound_banks.kinds", kNodeKindCount);
  std::copy(kinds.begin(), kinds.end(), k.kinds.begin());
  k.root_tag = source.GetString("sound_banks.root_tag");
  k.data_tree = source.GetString("sound_banks.data_tree");
  k.bank = source.GetString("sound_banks.bank");
  return k;
}

template <typename Source>
SoundIdNames ReadSoundIdNames(const Source& source) {
  SoundIdNames names;
  const auto cues = source.GetStrings("sound_banks.names.cues", kSoundCueIds);
  const auto variables = source.GetStrings("sound_banks.names.variables", kSoundVariableIds);
  std::copy(cues.begin(), cues.end(), names.cues.begin());
  std::copy(variables.begin(), variables.end(), names.variables.begin());
  return names;
}

}  // namespace starvane::sound
