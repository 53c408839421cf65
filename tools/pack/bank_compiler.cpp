/*
 * Turns a parsed bank source into a tree of chunks with big-endian records, ready to be written
 * out. Names are indexed first, so that nodes and cues can refer to ones defined later; then every
 * node is encoded and checked, the routing of the players is judged as a whole, and the cues are
 * assembled. All names and keywords pass through one string table, whose chunk is therefore filled
 * last. Any fault is thrown as a Refusal, which CompileBank turns into a message with file and
 * line.
 */
#include "tools/pack/bank_compiler.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>

#include <fmt/format.h>

#include "kiln/base/string_util.h"
#include "sound/banks/big_endian.h"
#include "sound/banks/kinds/effect_param_layouts.h"
#include "sound/banks/sound_bank.h"
#include "sound/banks/string_table.h"
#include "tools/pack/cue_assembler.h"

namespace starvane::pack {
namespace {

using sound::Chunk;
using sound::FieldType;
using sound::NodeKindInfo;
using sound::RecordField;
using sound::SubChunkKind;

// The rules for one-shot players apply to this kind, and those for looping players to the next.
constexpr int32_t kMultiWavePlayerTypeId = 14;
constexpr int32_t kSingleWavePlayerTypeId = 28;
constexpr int32_t kConstantTypeId = 25;
constexpr int32_t kPositionalSubmixTypeId = 21;
// Kind positions count from 1, so this one is k_.kinds[1].
constexpr uint32_t kFloatVariablePosition = 2;

// Inputs whose constant values a kind cannot use: the spring divides by its divisor, and a
// negative cutoff can drive a filter's coefficients to infinity.
struct ConstantInputRule {
  int32_t type_id;
  // Must name a field of that kind, since CheckConstantInputs uses the result of its lookup
  // directly.
  std::string_view field;
  bool (*usable)(float value);
  std::string_view wanted;
};
// The lambdas capture nothing, so they convert to plain function pointers and the table can be
// constexpr.
constexpr ConstantInputRule kConstantInputRules[] = {
    {5, "divisor", [](float v) { return v != 0.0f; }, "not 0"},
    {22, "cutoff", [](float v) { return v >= 0.0f; }, "at least 0"},
    {23, "cutoff", [](float v) { return v >= 0.0f; }, "at least 0"},
};

// A fault in the source together with its line. Line -1 means that the text already begins with a
// line number, and CompileBank then adds only the file.
class Refusal : public std::runtime_error {
 public:
  Refusal(int line, const std::string& fault) : std::runtime_error(fault), line(line) {}
  int line;
};

// An empty text gives no items, but a stray comma gives an empty one: "a,,b" becomes "a", "" and
// "b". Empty items are kept for EncodeValue to judge.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  if (text.empty()) {
    return items;
  }
  size_t start = 0;
  for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1) {
    items.push_back(text.substr(start, comma - start));
  }
  items.push_back(text.substr(start));
  return items;
}

// Holds the state of one compilation. It keeps references to its inputs, which must outlive it,
// and its string table and indexes are filled as it goes, so an object serves for one Compile
// call.
class Compiler {
 public:
  Compiler(const BankSource& source, const sound::SoundBankKeywords& k,
           const sound::SoundIdNames& names, const WaveCatalog& waves)
      : s_(source), k_(k), names_(names), waves_(waves) {}

  // The order matters: Node fills feeders_ for CheckPlayerOutputs, and nothing may be interned
  // once the string block has been built.
  sound::ChunkTree Compile() {
    IndexNames();
    sound::ChunkTree root(sound::CreateChunk(nullptr));
    root->tag = sound::LoadBe32(reinterpret_cast<const uint8_t*>(k_.root_tag.data()));
    // The string chunk comes first in the tree but stays empty until every name has been interned.
    Chunk* strings = Child(root.get(), sound::kStringTableTag);
    Chunk* tree = Child(root.get(), Named(k_.data_tree));
    Chunk* bank = Child(tree, Named(k_.bank));
    Chunk* header = Child(bank, Named(k_.header));
    // Adds up the memory the bank needs: a reserved part, the variable bytes of each node's kind
    // and a fixed state per cue. The sum goes into the fourth header word.
    uint32_t block_size = kBankReservedBytes;
    Chunk* nodes = Child(bank, Named(k_.nodes));
    // CheckSubChunk writes to the entry of the target node, which comes later than the current
    // one, so all entries must exist before the first node is compiled.
    feeders_.assign(s_.nodes.size(), {});
    for (size_t i = 0; i < s_.nodes.size(); ++i) {
      Node(nodes, i);
      block_size += s_.nodes[i].kind->variable_bytes;
    }
    // Needs the outputs of all nodes, so it cannot run inside the loop.
    CheckPlayerOutputs();
    Chunk* cues = Child(bank, Named(k_.cues));
    for (const SourceCue& cue : s_.cues) {
      Cue(cues, cue);
      block_size += kCueStateBytes;
    }
    // Room for the longest header: four counted words, the flags and the second link.
    uint8_t head[24];
    sound::StoreBe32(head, Intern(s_.name, s_.line));
    sound::StoreBe32(head + 4, static_cast<uint32_t>(s_.nodes.size()));
    sound::StoreBe32(head + 8, static_cast<uint32_t>(s_.cues.size()));
    sound::StoreBe32(head + 12, block_size);
    // HeaderOptions fills the tail of head while the arguments are evaluated, so the bytes are
    // complete before SetChunkData runs.
    sound::SetChunkData(header, head, HeaderOptions(head));
    std::string block;
    // The strings lie one behind the other, each with its terminating zero, in the order of the
    // table.
    for (const char* text : table_.strings) {
      block.append(text, std::strlen(text) + 1);
    }
    sound::SetChunkData(strings, block.data(), static_cast<uint32_t>(block.size()));
    return root;
  }

 private:
  void IndexNames() {
    // Indexes are stored as signed 16-bit numbers in which a negative value means no reference, so
    // the largest index has to stay below 0x8000.
    if (s_.nodes.size() > 0x7FFF || s_.cues.size() > 0x7FFF) {
      throw Refusal(1, "a bank holds at most 32767 nodes and 32767 cues");
    }
    for (size_t i = 0; i < s_.nodes.size(); ++i) {
      CheckName(s_.nodes[i].name, s_.nodes[i].line);
      // emplace leaves an existing entry alone and reports false, which is how a second definition
      // is noticed. Nodes and cues have separate maps, so a node and a cue may share a name.
      if (!node_index_.emplace(s_.nodes[i].name, static_cast<int16_t>(i)).second) {
        throw Refusal(s_.nodes[i].line,
                      fmt::format("node '{}' is defined twice", s_.nodes[i].name));
      }
    }
    for (size_t i = 0; i < s_.cues.size(); ++i) {
      CheckName(s_.cues[i].name, s_.cues[i].line);
      if (!cue_index_.emplace(s_.cues[i].name, static_cast<int16_t>(i)).second) {
        throw Refusal(s_.cues[i].line, fmt::format("cue '{}' is defined twice", s_.cues[i].name));
      }
    }
  }

  // The bank statement's flags and second link after the four counted words; a bank with
  // neither keeps the plain 16-byte header. Returns the header's size.
  uint32_t HeaderOptions(uint8_t* head) {
    uint32_t flags = 0;
    // Stays null when the link is not given, which is different from a link given as an empty
    // text.
    const std::string* link = nullptr;
    for (const SourceField& field : s_.fields) {
      if (field.name == "flags") {
        flags = static_cast<uint32_t>(
            Integer({field.name, FieldType::kU32, 0}, field.value, s_.line, 0, UINT32_MAX));
        // Any bit outside the known flags is refused rather than written.
        if ((flags & ~sound::kBankFlagBits) != 0) {
          throw Refusal(s_.line, fmt::format("flags={}: the bank flags are the bits {}, {} and {}",
                                             field.value, sound::kBankSecondChainFlag,
                                             sound::kBankMainChainFlag, sound::kBankTwoVoicesFlag));
        }
      } else if (field.name == "second_link") {
        link = &field.value;
      } else {
        throw Refusal(s_.line, fmt::format("unknown field '{}'", field.name));
      }
    }
    // The flags word is stored even when it is 0, because the second link sits behind it. A link
    // without flags therefore gives 24 bytes, flags alone give 20, and with neither the word is
    // left outside the 16 bytes used.
    sound::StoreBe32(head + 16, flags);
    if (link != nullptr) {
      sound::StoreBe32(head + 20, Intern(*link, s_.line));
      return 24;
    }
    return flags != 0 ? 20 : 16;
  }

  // The limit counts bytes, not characters, and the message shows only the first 16 bytes of the
  // name.
  static void CheckName(const std::string& name, int line) {
    if (name.size() > kMaxNameBytes) {
      throw Refusal(line, fmt::format("the name '{}...' is longer than {} bytes",
                                      name.substr(0, 16), kMaxNameBytes));
    }
  }

  // Chunk tags are made from what the string table returns for the keyword, so keywords share the
  // table with the bank's own names. They have no source line, hence the 0.
  uint32_t Named(const std::string& keyword) { return sound::NamedTag(Intern(keyword, 0)); }
  uint32_t Intern(const std::string& text, int line) {
    CheckName(text, line);
    return sound::InternString(table_, text);
  }

  // The child is attached to its parent at once, so children end up in the order of the calls.
  static Chunk* Child(Chunk* parent, uint32_t tag) {
    Chunk* child = sound::CreateChunk(parent);
    child->tag = tag;
    sound::AppendChildChunk(parent, child);
    return child;
  }

  Chunk* DataChild(Chunk* parent, const std::vector<uint8_t>& bytes) {
    Chunk* data = Child(parent, Named(k_.data));
    sound::SetChunkData(data, bytes.data(), static_cast<uint32_t>(bytes.size()));
    return data;
  }

  // Builds the node's record, checks it and only then attaches it, followed by the sub-chunks. The
  // checks read the encoded record, so they must come after EncodeFields.
  void Node(Chunk* nodes, size_t index) {
    const SourceNode& node = s_.nodes[index];
    const NodeKindInfo& kind = *node.kind;
    Chunk* chunk = Child(nodes, Named(k_.kinds[kind.position - 1]));
    // A name in the game's list of variables is reserved for the float variable kind.
    for (const std::string& variable : names_.variables) {
      if (node.name == variable && kind.position != kFloatVariablePosition) {
        throw Refusal(node.line, fmt::format("'{}' is a variable the game writes; it must be a {}",
                                             node.name, k_.kinds[kFloatVariablePosition - 1]));
      }
    }
    // Zeros stand for the numeric fields the source leaves out.
    std::vector<uint8_t> record(kind.record_bytes, 0);
    // Every node record begins with the reference to its name.
    sound::StoreBe32(record.data(), Intern(node.name, node.line));
    const std::vector<SourceField> fields = IsPlayer(node) ? PlayerFields(node) : node.fields;
    EncodeFields(kind.fields, fields, node.line, &record, PointCount(node));
    CheckConstantInputs(node, record);
    CheckEffectInputs(node, record);
    if (kind.type_id == kMultiWavePlayerTypeId) {
      // The voice count lies at byte 8 of this kind's record. Left out, it reads as 0 and is
      // refused like any other value outside the range.
      const uint32_t voices = sound::LoadBe32(record.data() + 8);
      if (voices < 1 || voices > kMaxPlayerVoices) {
        throw Refusal(node.line,
                      fmt::format("voices={} lies outside 1..{}", voices, kMaxPlayerVoices));
      }
    }
    DataChild(chunk, record);
    SubChunks(chunk, index);
  }

  // Returns null when the field is not given; otherwise the pointer leads into the vector passed
  // in and is valid only as long as that is unchanged.
  static const std::string* FieldText(const std::vector<SourceField>& fields,
                                      std::string_view name) {
    const auto found = std::find_if(fields.begin(), fields.end(),
                                    [&](const SourceField& f) { return f.name == name; });
    return found == fields.end() ? nullptr : &found->value;
  }

  // A player's fields with a wave named by its recipe name turned into its entry index, and
  // the waves it can start checked against its channel count where the recipes list its bank.
  std::vector<SourceField> PlayerFields(const SourceNode& node) {
    // Works on a copy, because the source is const and a wave name has to be replaced by its
    // index.
    std::vector<SourceField> fields = node.fields;
    const std::string* bank = FieldText(fields, "wave_bank");
    // The catalog is searched with the bank name in lower case, so its keys must be in lower case
    // too.
    const auto recipes =
        bank == nullptr ? waves_.end() : waves_.find(kiln::string::to_lower_ascii(*bank));
    for (SourceField& field : fields) {
      // A text of digits is taken as an index already, so a wave whose name is a number cannot be
      // chosen by name.
      if (field.name != "wave_entry" || IsDecimal(field.value)) {
        continue;
      }
      // Covers both a missing wave_bank and a bank that no recipe lists: a name can be resolved
      // only through a recipe.
      if (recipes == waves_.end()) {
        throw Refusal(node.line, fmt::format("wave_entry={}: no recipe makes a wave bank '{}'",
                                             field.value, bank == nullptr ? "" : *bank));
      }
      const std::vector<WaveRecipeInfo>& list = recipes->second;
      const auto wave = std::find_if(
          list.begin(), list.end(), [&](const WaveRecipeInfo& w) { return w.name == field.value; });
      if (wave == list.end()) {
        throw Refusal(node.line,
                      fmt::format("wave_entry={}: wave bank '{}' has no wave of that name",
                                  field.value, *bank));
      }
      // The index is the wave's place in the recipe list, written as text so that EncodeFields
      // treats it like a number from the source: the third wave becomes "2".
      field.value = std::to_string(wave - list.begin());
    }
    // A player with a numeric entry in a bank without recipes passes unchecked, since nothing is
    // known about its waves.
    if (recipes != waves_.end()) {
      CheckPlayerWaves(node, fields, recipes->first, recipes->second);
    }
    return fields;
  }

  // Neither an empty text nor a sign counts as decimal, so "-1" is looked up as a wave name.
  static bool IsDecimal(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  }

  // A voice is made once for the channel count of the player, so every wave it can start
  // must have that many channels: the named entry, or with a wave select every entry.
  void CheckPlayerWaves(const SourceNode& node, const std::vector<SourceField>& fields,
                        const std::string& bank, const std::vector<WaveRecipeInfo>& list) {
    const uint32_t channels = Channels(node);
    // The mere presence of the field counts, not its value.
    if (FieldText(fields, "wave_select") != nullptr) {
      for (const WaveRecipeInfo& wave : list) {
        if (wave.channels != channels) {
          throw Refusal(node.line,
                        fmt::format("player '{}' selects among the waves of '{}', and "
                                    "'{}' has {} channels, not channels={}",
                                    node.name, bank, wave.name, wave.channels, channels));
        }
      }
      return;
    }
    const std::string* entry = FieldText(fields, "wave_entry");
    // Without a wave_entry the player uses entry 0, the value the zeroed record holds.
    uint64_t index = 0;
    // PlayerFields has left only digits in the text, so this fails only for a number too large for
    // 64 bits.
    if (entry != nullptr &&
        std::from_chars(entry->data(), entry->data() + entry->size(), index).ec != std::errc()) {
      return;  // the field's own check names it
    }
    if (index >= list.size()) {
      throw Refusal(node.line, fmt::format("wave_entry={}: wave bank '{}' holds {} waves", index,
                                           bank, list.size()));
    }
    if (list[index].channels != channels) {
      throw Refusal(node.line,
                    fmt::format("player '{}' of channels={} plays '{}' of {} channels", node.name,
                                channels, list[index].name, list[index].channels));
    }
  }

  // Catches bad values that are already known at build time. Inputs fed by any other kind of node
  // are passed over, because their value is not fixed here.
  void CheckConstantInputs(const SourceNode& node, const std::vector<uint8_t>& record) {
    for (const ConstantInputRule& rule : kConstantInputRules) {
      if (rule.type_id != node.kind->type_id) {
        continue;
      }
      const auto field = std::find_if(node.kind->fields.begin(), node.kind->fields.end(),
                                      [&](const RecordField& f) { return f.name == rule.field; });
      // An input left out was encoded as 0xFFFF and reads back as -1, which the next test skips
      // before it can be used as an index.
      const auto input = static_cast<int16_t>(sound::LoadBe16(record.data() + field->offset));
      if (input < 0 || s_.nodes[input].kind->type_id != kConstantTypeId) {
        continue;
      }
      const float value = ConstantValue(s_.nodes[input]);
      if (!rule.usable(value)) {
        throw Refusal(node.line, fmt::format("{}={} is a constant of {}; it must be {}", rule.field,
                                             s_.nodes[input].name, value, rule.wanted));
      }
    }
  }

  // The effect kinds read every input their layout does not mark optional.
  void CheckEffectInputs(const SourceNode& node, const std::vector<uint8_t>& record) {
    // No layout means that the node is not one of the effect kinds, so there is nothing to check.
    const sound::EffectParamLayout* layout = sound::FindEffectParamLayout(node.kind->type_id);
    if (layout == nullptr) {
      return;
    }
    for (uint32_t i = 0; i < layout->inputCount; ++i) {
      // The inputs are 16-bit node indexes that follow the 4-byte name, so input 2 lies at byte 8.
      // 0xFFFF is what EncodeFields writes for a reference left out.
      if (!layout->Optional(i) && sound::LoadBe16(record.data() + 4 + 2 * i) == 0xFFFF) {
        throw Refusal(node.line, fmt::format("{} '{}' needs input_{}=",
                                             k_.kinds[node.kind->position - 1], node.name, i));
      }
    }
  }

  // The value a constant node's record will hold (0 when its source leaves it out).
  float ConstantValue(const SourceNode& constant) {
    // Encodes the constant into a scratch record, since it may be placed later in the bank than
    // the node that uses it. The value is taken from the kind's first field.
    std::vector<uint8_t> record(constant.kind->record_bytes, 0);
    EncodeFields(constant.kind->fields, constant.fields, constant.line, &record, 0);
    return sound::LoadBeFloat(record.data() + constant.kind->fields[0].offset);
  }

  static uint32_t PointCount(const SourceNode& node) {
    uint32_t points = 0;
    for (const SourceSubChunk& sub : node.sub_chunks) {
      // Each comparison counts as 1 or 0, so both kinds of curve point add to the same count.
      points += sub.kind == SubChunkKind::kPoint || sub.kind == SubChunkKind::kNodePoint;
    }
    return points;
  }

  // Encodes and checks the sub-chunks in source order, and each is attached only once it has
  // passed. The effect count and the last curve key run through the whole list.
  void SubChunks(Chunk* chunk, size_t index) {
    const SourceNode& node = s_.nodes[index];
    const NodeKindInfo& kind = *node.kind;
    uint32_t effects = 0;
    bool has_key = false;
    float last_key = 0.0f;
    for (const SourceSubChunk& sub : node.sub_chunks) {
      if (!sound::TakesSubChunk(kind, sub.kind)) {
        throw Refusal(sub.line,
                      fmt::format("{} '{}' takes no '{}' sub-chunk", k_.kinds[kind.position - 1],
                                  node.name, k_.sub_chunks[static_cast<size_t>(sub.kind)]));
      }
      const sound::SubChunkInfo& info = sound::GetSubChunkInfo(sub.kind);
      std::vector<uint8_t> record(info.record_bytes, 0);
      EncodeFields(info.fields, sub.fields, sub.line, &record, 0);
      CheckSubChunk(sub, index, record, &effects);
      if (sub.kind == SubChunkKind::kPoint || sub.kind == SubChunkKind::kNodePoint) {
        // Both kinds of point begin with their key as a float.
        const float key = sound::LoadBeFloat(record.data());
        // Keys must rise strictly: 0, 1, 1 is refused at the third point. The first point has
        // nothing to compare with, which has_key tells apart from a real key of 0.
        if (has_key && !(key > last_key)) {
          throw Refusal(sub.line,
                        fmt::format("curve key {} does not rise above {}", key, last_key));
        }
        has_key = true;
        last_key = key;
      }
      Chunk* sub_chunk = Child(chunk, Named(k_.sub_chunks[static_cast<size_t>(sub.kind)]));
      DataChild(sub_chunk, record);
    }
    // A kind that takes points needs at least one.
    if (TakesSubChunk(kind, SubChunkKind::kPoint) && !has_key) {
      throw Refusal(node.line, fmt::format("curve '{}' has no points", node.name));
    }
  }

  void CheckSubChunk(const SourceSubChunk& sub, size_t index, const std::vector<uint8_t>& record,
                     uint32_t* effects) {
    // Outputs and effects begin with the index of the node they name, or -1 when it is left out.
    // The value is used for those two kinds only.
    const auto target = static_cast<int16_t>(sound::LoadBe16(record.data()));
    if (sub.kind == SubChunkKind::kOutput) {
      if (target < 0) {
        throw Refusal(sub.line, "an output needs node=");
      }
      const SourceNode& dest = s_.nodes[target];
      if (!dest.kind->group) {
        throw Refusal(sub.line, fmt::format("output '{}' is a {}, not a group kind", dest.name,
                                            k_.kinds[dest.kind->position - 1]));
      }
      // A destination must come later in the bank than its source: node 3 may feed node 4, but not
      // itself or node 2. This also rules out loops.
      if (static_cast<size_t>(target) <= index) {
        throw Refusal(sub.line, fmt::format("output '{}' is placed before '{}', which feeds it",
                                            dest.name, s_.nodes[index].name));
      }
      // Recorded for CheckPlayerOutputs; a node that names the same output twice is entered twice.
      feeders_[target].push_back(index);
    } else if (sub.kind == SubChunkKind::kEffect) {
      if (target < 0) {
        throw Refusal(sub.line, "an effect needs node=");
      }
      // Its voices drive effects N and 1 of their chain, N the length of the list: with a
      // list, effect 1 would be one of the list's own.
      if (s_.nodes[index].kind->type_id == kPositionalSubmixTypeId) {
        throw Refusal(sub.line,
                      fmt::format("positional submix '{}' takes no effects", s_.nodes[index].name));
      }
      if (!sound::IsEffectTypeId(s_.nodes[target].kind->type_id)) {
        throw Refusal(sub.line,
                      fmt::format("effect '{}' is a {}, not an effect kind", s_.nodes[target].name,
                                  k_.kinds[s_.nodes[target].kind->position - 1]));
      }
      // The count goes up before the comparison, so exactly kMaxEffects effects are still
      // accepted.
      if (++*effects > kMaxEffects) {
        throw Refusal(sub.line, fmt::format("more than {} effects", kMaxEffects));
      }
    }
  }

  static bool IsPlayer(const SourceNode& node) {
    return node.kind->type_id == kMultiWavePlayerTypeId ||
           node.kind->type_id == kSingleWavePlayerTypeId;
  }

  // Gives 0 when the field is missing, which the one-shot rule then refuses because it is not 1.
  uint32_t Channels(const SourceNode& node) {
    for (const SourceField& field : node.fields) {
      if (field.name == "channels") {
        return static_cast<uint32_t>(
            Integer({field.name, FieldType::kU32, 0}, field.value, node.line, 0, UINT32_MAX));
      }
    }
    return 0;
  }

  // A one-shot player makes every submix it feeds mono, and a looping player raises it to
  // its own channel count, whichever starts last: so one-shots play mono waves, music of
  // more channels gets a submix of its own, and every player is heard somewhere.
  void CheckPlayerOutputs() {
    // Turns the lists of feeders round: marks each node that feeds something, so that a player
    // without an output stands out.
    std::vector<bool> feeds(s_.nodes.size(), false);
    for (const std::vector<size_t>& sources : feeders_) {
      for (size_t source : sources) {
        feeds[source] = true;
      }
    }
    for (size_t i = 0; i < s_.nodes.size(); ++i) {
      const SourceNode& node = s_.nodes[i];
      if (!IsPlayer(node)) {
        continue;
      }
      if (!feeds[i]) {
        throw Refusal(node.line, fmt::format("player '{}' has no output", node.name));
      }
      const uint32_t channels = Channels(node);
      if (node.kind->type_id == kMultiWavePlayerTypeId && channels != 1) {
        throw Refusal(node.line, fmt::format("one-shot player '{}' plays mono waves: channels={}",
                                             node.name, channels));
      }
    }
    for (size_t d = 0; d < s_.nodes.size(); ++d) {
      // The set folds repeated outputs together, so a player that names one submix twice does not
      // count as sharing it with another.
      const std::set<size_t> sources(feeders_[d].begin(), feeders_[d].end());
      for (size_t f : sources) {
        const SourceNode& music = s_.nodes[f];
        // Only looping players of more than one channel need a submix to themselves; mono ones may
        // share. Any second feeder counts, whatever its kind.
        if (music.kind->type_id == kSingleWavePlayerTypeId && Channels(music) > 1 &&
            sources.size() > 1) {
          throw Refusal(music.line, fmt::format("'{}' of {} channels shares '{}' with other "
                                                "players; give it a submix of its own",
                                                music.name, Channels(music), s_.nodes[d].name));
        }
      }
    }
  }

  // Writes the record's fields; fields left out keep 0, or -1 for node and cue references.
  void EncodeFields(const std::vector<RecordField>& fields, const std::vector<SourceField>& given,
                    int line, std::vector<uint8_t>* record, uint32_t point_count) {
    // Unknown names are refused before anything is written. The point count is treated as unknown
    // too, because it is worked out from the sub-chunks and cannot be set by the source.
    for (const SourceField& field : given) {
      const bool known = std::any_of(fields.begin(), fields.end(), [&](const RecordField& f) {
        return f.name == field.name && f.type != FieldType::kPointCount;
      });
      if (!known) {
        throw Refusal(line, fmt::format("unknown field '{}'", field.name));
      }
    }
    for (const RecordField& field : fields) {
      const SourceField* value = nullptr;
      for (const SourceField& g : given) {
        if (g.name == field.name) {
          value = &g;
        }
      }
      // Taken afresh for each field, because a list resizes the record and can move its bytes.
      uint8_t* at = record->data() + field.offset;
      if (field.type == FieldType::kPointCount) {
        sound::StoreBe32(at, point_count);
      } else if (field.type == FieldType::kNodeList || field.type == FieldType::kFloatList) {
        EncodeList(field, value, line, record);
      } else if (value == nullptr) {
        // 0 is a valid index, so a missing reference needs its own mark; other types keep the
        // zeros already in the record.
        if (field.type == FieldType::kNode || field.type == FieldType::kCue) {
          sound::StoreBe16(at, 0xFFFF);
        }
      } else {
        EncodeValue(field, value->value, line, at);
      }
    }
  }

  // Writes a 4-byte count followed by the items. The record is resized to end with the last item,
  // so a list has to be the last field of its kind.
  void EncodeList(const RecordField& field, const SourceField* value, int line,
                  std::vector<uint8_t>* record) {
    const std::vector<std::string> items = SplitList(value != nullptr ? value->value : "");
    const bool nodes = field.type == FieldType::kNodeList;
    // Only node lists have a minimum; a list of floats may be empty and is then just a count of 0.
    if (nodes && items.size() < 2) {
      throw Refusal(line, fmt::format("'{}' lists fewer than two children", field.name));
    }
    // Nodes take 2 bytes and floats 4, so three nodes need 4 + 3 * 2 = 10 bytes from the field's
    // offset.
    const size_t width = nodes ? 2 : 4;
    record->resize(field.offset + 4 + items.size() * width, 0);
    sound::StoreBe32(record->data() + field.offset, static_cast<uint32_t>(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
      // Each item is encoded as a field of its own that keeps the list's name, so a fault in one
      // item names the list.
      const RecordField element{field.name, nodes ? FieldType::kNode : FieldType::kF32, 0};
      EncodeValue(element, items[i], line, record->data() + field.offset + 4 + i * width);
    }
  }

  // Writes one value in big-endian form at the given place, or throws if the text does not fit the
  // type. The caller makes sure that the record has room there.
  void EncodeValue(const RecordField& field, const std::string& text, int line, uint8_t* at) {
    switch (field.type) {
      case FieldType::kNode:
      case FieldType::kCue: {
        const bool node = field.type == FieldType::kNode;
        const auto& index = node ? node_index_ : cue_index_;
        const auto found = index.find(text);
        if (found == index.end()) {
          throw Refusal(line, fmt::format("{}={}: no {} of that name", field.name, text,
                                          node ? "node" : "cue"));
        }
        sound::StoreBe16(at, static_cast<uint16_t>(found->second));
        return;
      }
      case FieldType::kI16:
        sound::StoreBe16(at,
                         static_cast<uint16_t>(Integer(field, text, line, INT16_MIN, INT16_MAX)));
        return;
      case FieldType::kU16:
        sound::StoreBe16(at, static_cast<uint16_t>(Integer(field, text, line, 0, UINT16_MAX)));
        return;
      case FieldType::kI32:
        sound::StoreBe32(at,
                         static_cast<uint32_t>(Integer(field, text, line, INT32_MIN, INT32_MAX)));
        return;
      case FieldType::kU32:
        sound::StoreBe32(at, static_cast<uint32_t>(Integer(field, text, line, 0, UINT32_MAX)));
        return;
      case FieldType::kF32: {
        float value = 0.0f;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be used up, so "1.5x" is refused. from_chars also accepts "inf" and
        // "nan", which is why the value is tested as well.
        if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
          throw Refusal(line, fmt::format("{}={} is not a finite 32-bit float", field.name, text));
        }
        sound::StoreBeFloat(at, value);
        return;
      }
      case FieldType::kString:
        // The record holds the string table's reference, not the text.
        sound::StoreBe32(at, Intern(text, line));
        return;
      // Point counts and lists do not come here; EncodeFields deals with them itself.
      default:
        return;
    }
  }

  static int64_t Integer(const RecordField& field, const std::string& text, int line, int64_t lo,
                         int64_t hi) {
    // 64 bits hold the full range of both signed and unsigned 32-bit fields, so one parser serves
    // them all. Both bounds are included, and a leading plus sign is refused by from_chars.
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi) {
      throw Refusal(line,
                    fmt::format("{}={} does not fit the field ({}..{})", field.name, text, lo, hi));
    }
    return value;
  }

  // Assembles the cue's program before creating its chunk, then writes a header of name, steps and
  // stack and a data chunk with the program. Steps and stack are 0 when left out.
  void Cue(Chunk* cues, const SourceCue& cue) {
    uint32_t steps = 0;
    uint32_t stack = 0;
    for (const SourceField& field : cue.fields) {
      const RecordField as{field.name, FieldType::kU32, 0};
      if (field.name == "steps") {
        steps = static_cast<uint32_t>(Integer(as, field.value, cue.line, 0, UINT32_MAX));
      } else if (field.name == "stack") {
        stack = static_cast<uint32_t>(Integer(as, field.value, cue.line, 0, UINT32_MAX));
      } else {
        throw Refusal(cue.line, fmt::format("unknown field '{}'", field.name));
      }
    }
    // Wraps an index as a function that gives no value for an unknown name. It holds the map by
    // reference, which is fine for the length of the call because the maps are members.
    auto lookup = [](const std::map<std::string, int16_t>& index) {
      return [&index](const std::string& name) -> std::optional<int16_t> {
        const auto found = index.find(name);
        return found == index.end() ? std::nullopt : std::optional<int16_t>(found->second);
      };
    };
    std::vector<uint16_t> words;
    // Only the assembler belongs inside this try: a Refusal is a runtime_error too, and one caught
    // here would lose its line number.
    try {
      words = AssembleCue(cue, stack, lookup(node_index_), lookup(cue_index_));
    } catch (const std::runtime_error& fault) {
      throw Refusal(-1, fault.what());  // "line: fault" already
    }
    Chunk* chunk = Child(cues, Named(k_.cue));
    uint8_t head[12];
    sound::StoreBe32(head, Intern(cue.name, cue.line));
    sound::StoreBe32(head + 4, steps);
    sound::StoreBe32(head + 8, stack);
    Chunk* header = Child(chunk, Named(k_.header));
    sound::SetChunkData(header, head, sizeof(head));
    // Each program word takes two bytes, most significant first.
    std::vector<uint8_t> program(words.size() * 2);
    for (size_t i = 0; i < words.size(); ++i) {
      sound::StoreBe16(program.data() + 2 * i, words[i]);
    }
    DataChild(chunk, program);
  }

  const BankSource& s_;
  const sound::SoundBankKeywords& k_;
  const sound::SoundIdNames& names_;
  const WaveCatalog& waves_;
  // Shared by keywords, node names, cue names and string fields, and written out at the end of
  // Compile.
  sound::StringTable table_;
  std::map<std::string, int16_t> node_index_;
  std::map<std::string, int16_t> cue_index_;
  std::vector<std::vector<size_t>> feeders_;  // per node, the nodes whose outputs name it
};

}  // namespace

// Returns false with a message in error when the source is refused. The tree is assigned only
// after a complete compilation, so a refusal leaves out as it was. Exceptions other than Refusal
// pass through to the caller.
bool CompileBank(const BankSource& source, const sound::SoundBankKeywords& keywords,
                 const sound::SoundIdNames& names, sound::ChunkTree* out, std::string* error,
                 const WaveCatalog& waves) {
  // The keywords are checked first, because the compiler indexes their lists without testing the
  // sizes; an empty text means no fault.
  if (std::string fault = sound::CheckSoundBankKeywords(keywords); !fault.empty()) {
    *error = "sound_banks keywords: " + fault;
    return false;
  }
  try {
    *out = Compiler(source, keywords, names, waves).Compile();
    return true;
  } catch (const Refusal& refusal) {
    *error = refusal.line < 0 ? fmt::format("{}:{}", source.file, refusal.what())
                              : fmt::format("{}:{}: {}", source.file, refusal.line, refusal.what());
    return false;
  }
}

}  // namespace starvane::pack
