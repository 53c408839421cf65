/*
 * Builds sound bank files as bytes. Each builder returns a finished chunk, and its names go
 * through Str into one string list shared by the image. File wraps the sections and writes that
 * list out, so it has to come after every other builder call whose result it holds.
 */
#include "tests/sound_banks/bank_image.h"

#include <algorithm>
#include <bit>

#include "sound/banks/chunk.h"

namespace starvane::sound::test {

const SoundBankKeywords& TestKeywords() {
  static const SoundBankKeywords keywords = [] {
    SoundBankKeywords k;
    k.header = "head";
    k.data = "data";
    k.nodes = "nodes";
    k.cues = "cues";
    k.cue = "cue";
    k.sub_chunks = {"output", "effect", "point", "node_point", "position", "direction", "pan_item"};
    // Kind positions count from 1 and the array from 0: kinds[0] is "k1".
    for (uint32_t i = 0; i < kNodeKindCount; ++i) {
      k.kinds[i] = "k" + std::to_string(i + 1);
    }
    k.root_tag = "SBNK";
    k.data_tree = "tree";
    k.bank = "bank";
    return k;
  }();
  return keywords;
}

// High byte first, so 0xFFFE becomes FF FE, which a signed reader takes as -2.
Bytes Be16(uint16_t value) {
  return {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

Bytes BeFloat(float value) {
  return Be32(std::bit_cast<uint32_t>(value));
}

// Gives the string's index, adding it only on first use; indexes already handed out stay valid
// because nothing is removed.
uint32_t BankImage::Str(std::string_view text) {
  const auto found = std::find(strings_.begin(), strings_.end(), text);
  if (found != strings_.end()) {
    return static_cast<uint32_t>(found - strings_.begin());
  }
  strings_.emplace_back(text);
  return static_cast<uint32_t>(strings_.size() - 1);
}

// The counts and block size are written as given, unchecked, which lets tests state wrong ones.
Bytes BankImage::Header(std::string_view name, uint32_t nodes, uint32_t cues, uint32_t block) {
  return Named("head", Cat({Be32(Str(name)), Be32(nodes), Be32(cues), Be32(block)}));
}

Bytes BankImage::Node(uint32_t position, std::string_view name, const Bytes& record,
                      std::initializer_list<Bytes> subs) {
  Bytes body = Data(Cat({Be32(Str(name)), record}));
  for (const Bytes& sub : subs) {
    body.insert(body.end(), sub.begin(), sub.end());
  }
  return Named("k" + std::to_string(position), body);
}

Bytes BankImage::Cue(std::string_view name, uint32_t steps, uint32_t stack, const Bytes& program) {
  return Named(
      "cue", Cat({Named("head", Cat({Be32(Str(name)), Be32(steps), Be32(stack)})), Data(program)}));
}

Bytes BankImage::File(const std::vector<Bytes>& sections) {
  Bytes bank;
  for (const Bytes& section : sections) {
    bank.insert(bank.end(), section.begin(), section.end());
  }
  // Must precede the string block below: naming these two chunks can still add strings.
  const Bytes tree = Named("tree", Named("bank", bank));
  Bytes strings;
  for (const std::string& s : strings_) {
    strings.insert(strings.end(), s.begin(), s.end());
    strings.push_back(0);
  }
  return ChunkBytes(0x53424E4B, Cat({ChunkBytes(kStringTableTag, strings), tree}));
}

}  // namespace starvane::sound::test
