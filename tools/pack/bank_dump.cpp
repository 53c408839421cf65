/*
 * Walks a bank's chunk tree and rebuilds its source text: the bank statement, then the nodes, then
 * the cues. Node and cue names are gathered before any node is printed, because stored references
 * are positions in those two lists and may point forward. Records are then decoded field by field
 * from big-endian bytes as the node-kind tables describe them, and cue programs go through the
 * disassembler. A Fault thrown on the way ends the dump, and DumpBank turns it into the error
 * message.
 */
#include "tools/pack/bank_dump.h"

#include <stdexcept>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "sound/banks/big_endian.h"
#include "tools/pack/cue_assembler.h"

namespace starvane::pack {
namespace {

using sound::Chunk;
using sound::FieldType;
using sound::RecordField;

// Derives from runtime_error so that Cue() can catch it together with the disassembler's errors,
// while DumpBank() catches this type alone.
class Fault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Good for one Dump() call: the section pointers and name lists are filled during it and not
// cleared, so a second call would append the names again and shift nothing back.
class Dumper {
 public:
  Dumper(const sound::ChunkFile& file, const sound::SoundBankKeywords& k) : file_(file), k_(k) {}

  std::string Dump(const Chunk* root) {
    const Chunk* tree = sound::LastChild(root);
    const Chunk* bank = tree == nullptr ? nullptr : sound::FirstChild(tree);
    if (bank == nullptr || Name(tree) != k_.data_tree || Name(bank) != k_.bank) {
      throw Fault(fmt::format("no '{}' data tree holding a '{}' chunk", k_.data_tree, k_.bank));
    }
    const Chunk* header = nullptr;
    // The sections may come in either order. One that matches no keyword is refused, since its
    // content would otherwise vanish from the text.
    for (const Chunk* section : sound::Children(bank)) {
      const std::string name = Name(section);
      if (name == k_.header) {
        header = section;
      } else if (name == k_.nodes) {
        nodes_ = section;
      } else if (name == k_.cues) {
        cues_ = section;
      } else {
        throw Fault(fmt::format("unknown section '{}'", name));
      }
    }
    if (header == nullptr || header->size < 16) {
      throw Fault("the bank header is missing or short");
    }
    CollectNames();
    std::string out = fmt::format("{} {}", k_.bank, String(sound::LoadBe32(header->data.get())));
    // The flags lie at bytes 16..19 and the second link at 20..23, so each is read only if the
    // header reaches that far. Zero flags are left out, while the link is printed whenever its
    // bytes exist.
    if (header->size >= 20 && sound::LoadBe32(header->data.get() + 16) != 0) {
      out += fmt::format(" flags={}", sound::LoadBe32(header->data.get() + 16));
    }
    if (header->size >= 24) {
      out += fmt::format(" second_link={}", String(sound::LoadBe32(header->data.get() + 20)));
    }
    out += "\n";
    for (const Chunk* node : Listed(nodes_)) {
      out += Node(node);
    }
    for (const Chunk* cue : Listed(cues_)) {
      out += Cue(cue);
    }
    return out;
  }

 private:
  // A null section gives an empty list, so a bank without nodes or without cues still dumps.
  static std::vector<const Chunk*> Listed(const Chunk* section) {
    std::vector<const Chunk*> list;
    if (section != nullptr) {
      for (const Chunk* c : sound::Children(section)) {
        list.push_back(c);
      }
    }
    return list;
  }

  // A tag without a name gives an empty string, because building a std::string from null is
  // undefined.
  std::string Name(const Chunk* chunk) const {
    const char* name = file_.TagName(chunk->tag);
    return name == nullptr ? std::string() : name;
  }

  std::string String(uint32_t index) const {
    if (index >= file_.names().count()) {
      throw Fault(fmt::format("string {} is not in the string table", index));
    }
    return sound::GetTableString(file_.names(), index);
  }

  // A chunk's record is its first child. The size is a minimum: once it passes, callers may read
  // any offset below that many bytes, while longer records are accepted.
  static const Chunk* Data(const Chunk* chunk, uint32_t bytes, const std::string& what) {
    const Chunk* data = sound::FirstChild(chunk);
    if (data == nullptr || data->data == nullptr || data->size < bytes) {
      throw Fault(fmt::format("{} lacks its data of {} bytes", what, bytes));
    }
    return data;
  }

  const sound::NodeKindInfo& Kind(const Chunk* node) const {
    const std::string keyword = Name(node);
    for (uint32_t i = 0; i < sound::kNodeKindCount; ++i) {
      if (k_.kinds[i] == keyword) {
        return sound::NodeKinds()[i];
      }
    }
    throw Fault(fmt::format("node chunk '{}' names no kind", keyword));
  }

  void CollectNames() {
    for (const Chunk* node : Listed(nodes_)) {
      node_names_.push_back(String(sound::LoadBe32(Data(node, 4, "a node")->data.get())));
    }
    for (const Chunk* cue : Listed(cues_)) {
      cue_names_.push_back(String(sound::LoadBe32(Data(cue, 12, "a cue")->data.get())));
    }
  }

  // The word is read as signed, so 0x8000 and above turn negative and are refused. With 3 names,
  // words 0..2 are valid and 3 is a fault.
  std::string Reference(const std::vector<std::string>& names, uint16_t word) const {
    const auto index = static_cast<int16_t>(word);
    if (index < 0 || static_cast<size_t>(index) >= names.size()) {
      throw Fault(fmt::format("reference {} lies outside the bank", index));
    }
    return names[index];
  }

  std::string Fields(const std::vector<RecordField>& fields, const Chunk* data) const {
    std::string out;
    const uint8_t* d = data->data.get();
    for (const RecordField& field : fields) {
      const uint8_t* at = d + field.offset;
      std::string value;
      switch (field.type) {
        case FieldType::kNode:
        case FieldType::kCue:
          // 0xFFFF stands for no reference here, so the field is left out of the text. Inside a
          // list the same word goes to Reference() and is a fault.
          if (sound::LoadBe16(at) == 0xFFFF) {
            continue;
          }
          value = Reference(field.type == FieldType::kNode ? node_names_ : cue_names_,
                            sound::LoadBe16(at));
          break;
        case FieldType::kI16:
          value = fmt::format("{}", static_cast<int16_t>(sound::LoadBe16(at)));
          break;
        case FieldType::kU16:
          value = fmt::format("{}", sound::LoadBe16(at));
          break;
        case FieldType::kI32:
          value = fmt::format("{}", static_cast<int32_t>(sound::LoadBe32(at)));
          break;
        case FieldType::kU32:
          value = fmt::format("{}", sound::LoadBe32(at));
          break;
        case FieldType::kF32:
          // fmt prints the shortest decimal that reads back as the same value, so no bits are lost
          // in the text.
          value = fmt::format("{}", sound::LoadBeFloat(at));
          break;
        case FieldType::kString:
          value = String(sound::LoadBe32(at));
          break;
        case FieldType::kNodeList:
        case FieldType::kFloatList:
          value = List(field, data);
          break;
        case FieldType::kPointCount:
          // Goes straight to the next field, past the append below, so the count never shows in
          // the text.
          continue;
      }
      out += fmt::format(" {}={}", field.name, value);
    }
    return out;
  }

  std::string List(const RecordField& field, const Chunk* data) const {
    const uint32_t count = sound::LoadBe32(data->data.get() + field.offset);
    const bool nodes = field.type == FieldType::kNodeList;
    // The count comes from the file, so the end is computed in 64 bits: 0x80000000 nodes of 2
    // bytes would wrap to 0 in 32 bits and pass. For example, offset 12 with 3 nodes ends at 12 +
    // 4 + 6 = 22, and a 20-byte record is refused.
    const uint64_t end = field.offset + 4 + uint64_t{count} * (nodes ? 2 : 4);
    if (end > data->size) {
      throw Fault(fmt::format("the list '{}' runs past its record", field.name));
    }
    std::vector<std::string> items;
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* at = data->data.get() + field.offset + 4 + i * (nodes ? 2 : 4);
      items.push_back(nodes ? Reference(node_names_, sound::LoadBe16(at))
                            : fmt::format("{}", sound::LoadBeFloat(at)));
    }
    return fmt::format("{}", fmt::join(items, ","));
  }

  std::string Node(const Chunk* node) const {
    const sound::NodeKindInfo& kind = Kind(node);
    const Chunk* data = Data(node, kind.record_bytes, "node '" + Name(node) + "'");
    // A kind's position counts from 1, the keyword array from 0.
    std::string out =
        fmt::format("{} {}{}\n", k_.kinds[kind.position - 1],
                    String(sound::LoadBe32(data->data.get())), Fields(kind.fields, data));
    bool first = true;
    for (const Chunk* sub : sound::Children(node)) {
      // The first child is the record already printed on the node's own line; the sub-chunks start
      // after it.
      if (first) {
        first = false;
        continue;
      }
      out += SubChunk(kind, sub);
    }
    return out;
  }

  std::string SubChunk(const sound::NodeKindInfo& kind, const Chunk* sub) const {
    const std::string keyword = Name(sub);
    for (uint32_t i = 0; i < sound::kSubChunkKindCount; ++i) {
      const auto sub_kind = static_cast<sound::SubChunkKind>(i);
      // The keyword alone is not enough: the node's kind must also take this sub-chunk, otherwise
      // the search runs on and ends in the fault below.
      if (k_.sub_chunks[i] == keyword && sound::TakesSubChunk(kind, sub_kind)) {
        const sound::SubChunkInfo& info = sound::GetSubChunkInfo(sub_kind);
        const Chunk* data = Data(sub, info.record_bytes, "sub-chunk '" + keyword + "'");
        return fmt::format("  {}{}\n", keyword, Fields(info.fields, data));
      }
    }
    throw Fault(fmt::format("sub-chunk '{}' does not belong to its node", keyword));
  }

  std::string Cue(const Chunk* cue) const {
    if (Name(cue) != k_.cue) {
      throw Fault(fmt::format("cue-list child '{}' is no cue", Name(cue)));
    }
    // The 12 bytes checked here cover the three words used below: name index, steps and stack.
    const uint8_t* head = Data(cue, 12, "a cue")->data.get();
    const Chunk* program = sound::LastChild(cue);
    std::vector<uint16_t> words(program->size / 2);
    for (size_t i = 0; i < words.size(); ++i) {
      words[i] = sound::LoadBe16(program->data.get() + 2 * i);
    }
    const std::string name = String(sound::LoadBe32(head));
    std::string out = fmt::format("\n{} {} steps={} stack={}\n", k_.cue, name,
                                  sound::LoadBe32(head + 4), sound::LoadBe32(head + 8));
    // Catches the base class so that bad words and bad references alike, the latter being Faults
    // from the two callbacks, get the cue's name in front.
    try {
      for (const std::string& line : DisassembleCue(
               words, [this](int16_t i) { return Reference(node_names_, i); },
               [this](int16_t i) { return Reference(cue_names_, i); })) {
        out += line + "\n";
      }
    } catch (const std::runtime_error& fault) {
      throw Fault(fmt::format("cue '{}': {}", name, fault.what()));
    }
    return out;
  }

  // Held by reference, so the file and the keywords must outlive the dumper.
  const sound::ChunkFile& file_;
  const sound::SoundBankKeywords& k_;
  const Chunk* nodes_ = nullptr;
  const Chunk* cues_ = nullptr;
  // Kept in section order, because a reference is the position in this list.
  std::vector<std::string> node_names_;
  std::vector<std::string> cue_names_;
};

}  // namespace

bool DumpBank(const sound::Chunk* root, const sound::ChunkFile& file,
              const sound::SoundBankKeywords& keywords, std::string* out, std::string* error) {
  // *out is assigned only after the whole text is built, so a fault leaves it as it was.
  try {
    *out = Dumper(file, keywords).Dump(root);
    return true;
  } catch (const Fault& fault) {
    *error = fault.what();
    return false;
  }
}

}  // namespace starvane::pack
