/*
 * Builds a SoundBank from a chunk file: ParseSoundBank takes the bank's lock, gets the file
 * through the cache and runs a Parser over its chunks. The header sizes the node and cue tables
 * and the variable block; nodes and cues then fill their slots in file order, taking their
 * variables from the block through one running cursor. Faults travel as exceptions: an unknown
 * section keeps what was read and gives 0, a std::exception destroys the bank and gives 0, and a
 * lack of memory is thrown on. On success the result is 1 and the lock is still held.
 */
#include "sound/banks/bank_parser.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include <fmt/format.h>

#include "kiln/logging/logging.h"
#include "sound/banks/big_endian.h"
#include "sound/banks/cue.h"
#include "sound/banks/file_stream.h"
#include "sound/banks/node_kinds.h"
#include "sound/banks/node_sub_chunks.h"
#include "sound/banks/page_pool.h"
#include "sound/banks/sound_node.h"

namespace starvane::sound {
namespace {

constexpr uint32_t kBankHeaderBytes = 16;  // name index, node count, cue count, block size
// Optional words after them: the bank flags, then the string index of the second link name.
constexpr uint32_t kFlagsOffset = 16;
constexpr uint32_t kSecondLinkOffset = 20;
// Records refer to table entries by signed 16-bit index, with -1 for none, so a table of 32767
// entries, last index 32766, stays within reach.
constexpr uint32_t kMaxTableEntries = 0x7FFF;

// Thrown for a section of no known name: the bank keeps what it has.
struct UnknownSection {
  // The struct does not derive from std::exception, so the handler that destroys the bank does not
  // catch it.
  std::string name;
};

// Serves a single parse. It keeps references to its arguments, which must outlive it, and cursor_
// carries the block's fill level from section to section.
class Parser {
 public:
  Parser(SoundBank& bank, const ChunkFile& file, const std::string& file_name,
         const BankParseInput& input)
      : bank_(bank),
        file_(file),
        file_name_(file_name),
        k_(input.keywords),
        builders_(input.builders) {}

  void Parse(const Chunk* root) {
    // The bank is the first child of the root's last child.
    const Chunk* tree = LastChild(root);
    const Chunk* bank_chunk = tree == nullptr ? nullptr : FirstChild(tree);
    if (bank_chunk == nullptr) {
      throw BankFault("the file holds no bank");
    }
    bank_.busCount = 1;
    cursor_ = kBankFixedBytes;
    bool header_seen = false;
    bool nodes_seen = false;
    bool cues_seen = false;
    // Sections are handled in file order, so those before an unknown one have been read in full
    // when the throw leaves the loop.
    for (const Chunk* section : Children(bank_chunk)) {
      const std::string_view name = Name(section);
      if (name == k_.header) {
        if (header_seen) {
          throw BankFault("a second header");
        }
        header_seen = true;
        Header(section, bank_chunk);
      } else if (name == k_.nodes || name == k_.cues) {
        // Until the header has been read, the tables have no size and there is no variable block
        // to take from.
        if (!header_seen) {
          throw BankFault(fmt::format("the {} section comes before the header", name));
        }
        // A second list would fill the table's slots again, leaving the first list's nodes
        // running but owned by no one.
        bool& seen = name == k_.nodes ? nodes_seen : cues_seen;
        if (seen) {
          throw BankFault(fmt::format("a second {} section", name));
        }
        seen = true;
        name == k_.nodes ? Nodes(section) : Cues(section);
      } else {
        throw UnknownSection{std::string(name)};
      }
    }
  }

 private:
  std::string_view Name(const Chunk* chunk) const {
    // A tag without a name becomes an empty view, so the comparisons need no null test.
    const char* name = file_.TagName(chunk->tag);
    return name == nullptr ? std::string_view() : std::string_view(name);
  }

  // What the bank's node and cue lists hold: their chunks, and the variable bytes that their
  // nodes of known kinds and their cues can take.
  struct Listed {
    uint32_t nodes = 0;
    uint32_t cues = 0;
    uint64_t variable_bytes = kBankFixedBytes;
  };

  Listed CountListed(const Chunk* bank_chunk) const {
    Listed listed;
    // Looks ahead over the whole bank, because the header comes before the lists it counts.
    for (const Chunk* section : Children(bank_chunk)) {
      const std::string_view name = Name(section);
      if (name != k_.nodes && name != k_.cues) {
        continue;
      }
      for (const Chunk* chunk : Children(section)) {
        const std::string_view entry = Name(chunk);
        if (name == k_.nodes) {
          ++listed.nodes;
          const auto kind = std::find(k_.kinds.begin(), k_.kinds.end(), entry);
          // Without the test for an empty entry, a chunk whose tag has no name could match an
          // empty kind text.
          if (!entry.empty() && kind != k_.kinds.end()) {
            // Added whether or not the kind has a builder, since Nodes takes the bytes before it
            // looks for one.
            listed.variable_bytes += NodeKinds()[kind - k_.kinds.begin()].variable_bytes;
          }
        } else {
          ++listed.cues;
          listed.variable_bytes += entry == k_.cue ? kCueStateBytes : 0;
        }
      }
    }
    return listed;
  }

  // Every count of the header sizes memory, so each is held to what the file holds before
  // anything is allocated.
  void Header(const Chunk* section, const Chunk* bank_chunk) {
    if (section->data == nullptr || section->size < kBankHeaderBytes) {
      throw BankFault("a header shorter than its 16 bytes");
    }
    const uint8_t* head = section->data.get();
    const uint32_t node_count = LoadBe32(head + 4);
    const uint32_t cue_count = LoadBe32(head + 8);
    const uint32_t block_size = LoadBe32(head + 12);
    if (node_count > kMaxTableEntries || cue_count > kMaxTableEntries) {
      throw BankFault("more than 32767 nodes or cues");
    }
    const Listed listed = CountListed(bank_chunk);
    // Only counts that are too high are caught here. One that is too low throws in Nodes or Cues
    // at the first chunk past the table, so in a bank read without a fault the counts equal the
    // chunks.
    if (node_count > listed.nodes || cue_count > listed.cues) {
      throw BankFault(
          fmt::format("a header counting {} nodes and {} cues for {} node and {} cue "
                      "chunks",
                      node_count, cue_count, listed.nodes, listed.cues));
    }
    // The upper limit stops a block larger than its users could fill; one too small for them
    // passes here and fails later in Take. The lower limit keeps room for the bank's own fixed
    // bytes.
    if (block_size < kBankFixedBytes || block_size > listed.variable_bytes) {
      throw BankFault(fmt::format("a variable block of {} bytes where its nodes and cues use {}",
                                  block_size, listed.variable_bytes));
    }
    GrowArraySetSize(bank_.nodes, node_count);
    GrowArraySetSize(bank_.cues, cue_count);
    bank_.variableBlockSize = block_size;
    // The empty parentheses zero the block, so each variable reads as 0 until something is stored
    // in it, as happens for the pitch base just below.
    bank_.variableBlock = new uint8_t[block_size]();
    bank_.emitterBlock = bank_.variableBlock;
    StoreBeFloat(bank_.variableBlock + kBankPitchBaseOffset, 1.0f);
    bank_.name = LoadNodeName(bank_, LoadBe32(head));
    // The section's size decides which optional words are read: 16 bytes hold neither, 20 hold the
    // flags, 24 hold the flags and the second link.
    if (section->size >= kFlagsOffset + 4) {
      bank_.flags = LoadBe32(head + kFlagsOffset);
    }
    if (section->size >= kSecondLinkOffset + 4) {
      const uint32_t link = LoadBe32(head + kSecondLinkOffset);
      // Checked against the string table before any lookup, including the one in the message
      // further down.
      if (link >= file_.names().count()) {
        throw BankFault(fmt::format("a second link name {} beyond the {} strings", link,
                                    file_.names().count()));
      }
      bank_.secondLinkName = LoadNodeName(bank_, link);
      // No name back for a valid index is reported as a text too long for a pool page; the + 1 in
      // the message counts its NUL.
      if (bank_.secondLinkName == nullptr) {
        throw BankFault(
            fmt::format("a second link name of {} bytes, more than a node pool page of {} holds",
                        std::strlen(GetTableString(file_.names(), link)) + 1, kPoolPageBytes));
      }
    }
    cursor_ = kBankFixedBytes;
  }

  // The cursor after taking `bytes` of the block.
  uint32_t Take(uint32_t bytes) {
    // Returns where the taken bytes start. The sum is 64-bit, so a large request cannot wrap past
    // the test. In a block of 100 bytes with the cursor at 90, taking 10 returns 90 and moves the
    // cursor to 100, while taking 12 throws and leaves it at 90.
    const uint64_t end = uint64_t{cursor_} + bytes;
    if (end > bank_.variableBlockSize) {
      throw BankFault(fmt::format("variables past the block's {} bytes", bank_.variableBlockSize));
    }
    const uint32_t offset = cursor_;
    cursor_ = static_cast<uint32_t>(end);
    return offset;
  }

  // The initialisers size arrays by the counts of their records: a list's elements must all
  // be in the record, and a curve's points each need a sub-chunk.
  static void RequireCountsInFile(const NodeKindInfo& info, const Chunk* node_chunk) {
    // Reads fields of the record, so Nodes calls it after RequireData, and before the builder's
    // init is given the same bytes.
    const Chunk* data_chunk = FirstChild(node_chunk);
    for (const RecordField& field : info.fields) {
      if (field.type == FieldType::kPointCount) {
        // Read as signed: a count of zero or less passes without being compared with the
        // sub-chunks.
        const auto points = static_cast<int32_t>(LoadBe32(data_chunk->data.get() + field.offset));
        // The first child is the record and the others are sub-chunks. Nodes has already refused a
        // chunk without children, so this cannot wrap below zero.
        const uint32_t subs = node_chunk->childCount - 1;
        if (points > 0 && static_cast<uint32_t>(points) > subs) {
          throw BankFault(
              fmt::format("a curve of {} points with {} point sub-chunks", points, subs));
        }
        continue;
      }
      if (field.type != FieldType::kNodeList && field.type != FieldType::kFloatList) {
        continue;
      }
      const uint32_t listed = LoadBe32(data_chunk->data.get() + field.offset);
      // The entries follow a 4-byte count: 16-bit indices in a node list, 32-bit floats in the
      // other. The 64-bit type keeps the product from wrapping. A list of five nodes at offset 12
      // ends at 12 + 4 + 2 * 5 = 26, so the record needs at least 26 bytes.
      const uint64_t element = field.type == FieldType::kNodeList ? 2 : 4;
      if (field.offset + 4 + element * listed > data_chunk->size) {
        throw BankFault(fmt::format("a list of {} entries past its record's {} bytes", listed,
                                    data_chunk->size));
      }
    }
  }

  // Warns once per node or cue index of the record that names nothing in the header's
  // tables; the kinds then read such a reference as an empty one.
  void CheckReferences(const NodeKindInfo& info, const Chunk* data_chunk) const {
    const uint8_t* data = data_chunk->data.get();
    const uint32_t name_index = LoadBe32(data);
    // The name only serves the warning, so an index outside the string table gets a placeholder
    // instead of a fault.
    const char* node = name_index < file_.names().count()
                           ? GetTableString(file_.names(), name_index)
                           : "(unnamed)";
    auto check = [&](const RecordField& field, uint32_t offset, uint32_t count, const char* table) {
      const auto index = static_cast<int16_t>(LoadBe16(data + offset));
      // -1 is the empty reference and draws no warning. In a table of 3 entries, 0 to 2 are fine,
      // while 3 and -2 are reported.
      if (index != -1 && (index < 0 || static_cast<uint32_t>(index) >= count)) {
        KILN_LOG_WARN(KILN_LOG_CATEGORY("sound"),
                      "Sound bank {}: node {} field {} names {} {} of {}", file_name_, node,
                      field.name, table, index, count);
      }
    };
    for (const RecordField& field : info.fields) {
      if (field.type == FieldType::kNode || field.type == FieldType::kCue) {
        const bool is_node = field.type == FieldType::kNode;
        check(field, field.offset, is_node ? bank_.nodes.count : bank_.cues.count,
              is_node ? "node" : "cue");
      } else if (field.type == FieldType::kNodeList) {
        // This count has passed RequireCountsInFile, so the loop stays within the record; the two
        // calls in Nodes must keep their order.
        const uint32_t listed = LoadBe32(data + field.offset);
        for (uint32_t i = 0; i < listed; ++i) {
          check(field, field.offset + 4 + 2 * i, bank_.nodes.count, "node");
        }
      }
    }
  }

  const NodeBuilder* Builder(uint32_t position) const {
    // Null when no builder has this position; Nodes then leaves the slot empty.
    for (const NodeBuilder& builder : builders_) {
      if (builder.position == position) {
        return &builder;
      }
    }
    return nullptr;
  }

  void Nodes(const Chunk* section) {
    // Joined to the update list once: growing it one node at a time copies it every time.
    std::vector<SoundNode*> updated;
    // The slot to fill. It also moves on for a chunk that builds nothing, because records refer to
    // nodes by their place in the file: a known, an unknown and a known kind use slots 0 and 2 and
    // leave 1 empty.
    uint32_t i = 0;
    for (const Chunk* chunk : Children(section)) {
      if (i >= bank_.nodes.count) {
        throw BankFault(fmt::format("more node chunks than the header's {}", bank_.nodes.count));
      }
      // The checks below use the first child without a null test of their own.
      if (FirstChild(chunk) == nullptr) {
        throw ChunkListError();
      }
      const std::string_view name = Name(chunk);
      const auto kind = std::find(k_.kinds.begin(), k_.kinds.end(), name);
      if (name.empty() || kind == k_.kinds.end()) {
        ++i;
        continue;
      }
      // Builders count kinds from 1, while the keyword list and NodeKinds() are indexed from 0.
      const auto position = static_cast<uint32_t>(kind - k_.kinds.begin()) + 1;
      const NodeKindInfo& info = NodeKinds()[position - 1];
      // The record is checked in full before a node is created, so a fault found in it leaves no
      // half-made node behind.
      const uint8_t* data = RequireData(chunk, info.record_bytes, "node record");
      RequireCountsInFile(info, chunk);
      CheckReferences(info, FirstChild(chunk));
      // Taken even when the kind turns out to have no builder, so the offsets of later nodes do
      // not depend on which kinds are built.
      const uint32_t offset = Take(info.variable_bytes);
      const NodeBuilder* builder = Builder(position);
      if (builder == nullptr) {
        ++i;
        continue;
      }
      SoundNode* node = builder->create(bank_.pool);
      if (node == nullptr) {
        throw BankFault("the node pool cannot hold a node");
      }
      bank_.nodes[i] = node;  // owned by the bank from here, also when reading it fails
      builder->init(*node, data, bank_, offset);
      // Runs after init, so the sub-chunks are read into a node that already has its record.
      ReadNodeSubChunks(*node, chunk, file_, k_, bank_.pool);
      if (info.update_list) {
        updated.push_back(node);
      }
      ++i;
    }
    // Appends behind the entries already in the list, keeping the nodes in file order.
    const uint32_t before = bank_.updateList.count;
    GrowArraySetSize(bank_.updateList, before + static_cast<uint32_t>(updated.size()));
    std::copy(updated.begin(), updated.end(), bank_.updateList.begin() + before);
  }

  void Cues(const Chunk* section) {
    // As with the nodes, a chunk of another name still uses up an index, so the cues after it keep
    // theirs.
    uint32_t j = 0;
    for (const Chunk* chunk : Children(section)) {
      if (j >= bank_.cues.count) {
        throw BankFault(fmt::format("more cue chunks than the header's {}", bank_.cues.count));
      }
      if (Name(chunk) != k_.cue) {
        ++j;
        continue;
      }
      // The first child is the cue's header and the last its program.
      const Chunk* header = FirstChild(chunk);
      const Chunk* program = LastChild(chunk);
      if (header == nullptr || header->data == nullptr || program->data == nullptr) {
        throw ChunkListError();
      }
      if (header->size < kCueHeaderBytes) {
        throw BankFault("a cue header shorter than its 12 bytes");
      }
      // Each push takes two words, so a larger stack is garbage, and allocating it could
      // ask for gigabytes.
      const uint32_t stack = LoadBe32(header->data.get() + 8);
      const uint32_t words = program->size / 2;
      // One value more than the program has words is allowed: 8 bytes are 4 words, so a stack of 5
      // passes and one of 6 is refused.
      if (stack > words + 1) {
        throw BankFault(
            fmt::format("a cue stack of {} values for a program of {} words", stack, words));
      }
      // Comes before the allocation, so that a full block throws with no cue to free.
      const uint32_t offset = Take(kCueStateBytes);
      auto* cue = new Cue();
      // Stored before InitCue runs, so that a throw from there leaves the cue in the bank and not
      // lost.
      bank_.cues[j] = cue;
      InitCue(*cue, header->data.get(), program->data.get(), program->size, bank_, offset);
      ++j;
    }
  }

  SoundBank& bank_;
  const ChunkFile& file_;
  const std::string& file_name_;
  const SoundBankKeywords& k_;
  std::span<const NodeBuilder> builders_;
  // Offset of the next free byte in the variable block, starting behind the bank's fixed bytes.
  // Nodes and cues share it, so their order in the file decides their offsets.
  uint32_t cursor_ = kBankFixedBytes;
};

}  // namespace

uint32_t ParseSoundBank(SoundBank& bank, const std::string& file_name, SoundContext* context,
                        const BankParseInput& input) {
  // No guard object holds the lock, so each failing way out below has to release it by hand.
  console::kernel::RtlEnterCriticalSection(&bank.lock);
  bank.context = context;
  bank.blockNotOwned = 0;
  bank.use3DCount = 0;
  ChunkFileCache& cache = input.cache;
  cache.FindChunkFile(file_name);
  // Loads the file only when the cache does not find it.
  if (!cache.found() && !cache.LoadChunkFile()) {
    console::kernel::RtlLeaveCriticalSection(&bank.lock);
    return 0;
  }
  // Set for the length of the parse, and cleared again before a result of the parse is returned.
  bank.chunkFile = cache.file();
  Parser parser(bank, *cache.file(), file_name, input);
  uint32_t result = 1;
  try {
    parser.Parse(cache.root());
    // Empty slots: a kind of no known name, or one not built.
    const auto unknown = std::count(bank.nodes.begin(), bank.nodes.end(), nullptr);
    KILN_LOG_INFO(KILN_LOG_CATEGORY("sound"),
                  "Sound bank {}: {} nodes ({} of unknown kind), {} cues", file_name,
                  bank.nodes.count, unknown, bank.cues.count);
  } catch (const UnknownSection& section) {
    KILN_LOG_WARN(KILN_LOG_CATEGORY("sound"), "Sound bank {}: a section of no known name '{}'",
                  file_name, section.name);
    // The result is a failure although the bank is not destroyed: its tables and the nodes and
    // cues read so far remain.
    result = 0;
  } catch (const std::exception& fault) {
    // Comes before the kinds of fault are told apart, so the partly read bank is gone whether the
    // fault is logged or thrown on.
    DestroySoundBank(bank);
    bank.busCount = 0;
    if (dynamic_cast<const std::bad_alloc*>(&fault) != nullptr) {
      // Too little memory is no fault of the bank's: the start ends on it.
      console::kernel::RtlLeaveCriticalSection(&bank.lock);
      // Passes on the original exception. The lock had to be released just before, as the code at
      // the function's end is skipped.
      throw;
    }
    KILN_LOG_ERROR(KILN_LOG_CATEGORY("sound"), "Sound bank {}: {}", file_name, fault.what());
    result = 0;
  }
  bank.chunkFile = nullptr;
  if (result == 0) {
    console::kernel::RtlLeaveCriticalSection(&bank.lock);
  }
  return result;
}

}  // namespace starvane::sound
