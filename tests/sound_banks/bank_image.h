// Sound-bank files built chunk by chunk for the parser tests, with keywords of their own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sound/banks/bank_keywords.h"
#include "tests/sound_banks/memory_files.h"

namespace starvane::sound::test {

// header "head", data "data", sections "nodes"/"cues", cue "cue", kinds "k1".."k44",
// sub-chunks "output", "effect", "point", "node_point", "position", "direction", "pan_item".
const SoundBankKeywords& TestKeywords();

Bytes Be16(uint16_t value);
Bytes BeFloat(float value);

class BankImage {
 public:
  uint32_t Str(std::string_view text);
  Bytes Named(std::string_view name, const Bytes& body) {
    return ChunkBytes(NamedTag(Str(name)), body);
  }
  Bytes Data(const Bytes& body) { return Named("data", body); }
  Bytes Header(std::string_view name, uint32_t nodes, uint32_t cues, uint32_t block);
  // A node chunk of kind `position`: its data chunk holding the name index and `record`,
  // then `subs`.
  Bytes Node(uint32_t position, std::string_view name, const Bytes& record,
             std::initializer_list<Bytes> subs = {});
  Bytes Sub(std::string_view keyword, const Bytes& body) { return Named(keyword, Data(body)); }
  Bytes Cue(std::string_view name, uint32_t steps, uint32_t stack, const Bytes& program);
  // The whole file: string table, then the data tree holding one bank of these sections.
  Bytes File(const std::vector<Bytes>& sections);

 private:
  std::vector<std::string> strings_;
};

}  // namespace starvane::sound::test
