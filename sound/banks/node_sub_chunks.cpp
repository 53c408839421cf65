/*
 * Fills a freshly initialised node from its further chunks. ReadNodeSubChunks gathers them, picks
 * a reader function by the node's type id, and that function matches each chunk by tag name and
 * fetches its big-endian record through RequireData, which throws BankFault when the record is
 * absent or too short. Curve points are placed in the node pool and go back through
 * ReleaseCurvePoints, while child entries and pan items come from the heap and are owned by the
 * node. Each list is sized before its slots are written.
 */
#include "sound/banks/node_sub_chunks.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include <fmt/format.h>

#include "sound/banks/big_endian.h"
#include "sound/banks/file_stream.h"
#include "sound/banks/node_kinds.h"
#include "sound/banks/sound_node.h"

namespace starvane::sound {
namespace {

// These are type ids as GetTypeId returns them, not places in the keyword order: the one-shot wave
// player is type 14 but stands at position 39.
constexpr int32_t kCurveTypeId = 13;
constexpr int32_t kOneShotWavePlayerTypeId = 14;
constexpr int32_t kLoopingWavePlayerTypeId = 28;
constexpr int32_t kPlainSubmixTypeId = 20;
constexpr int32_t kPositionalSubmixTypeId = 21;
constexpr int32_t kPannedSubmixTypeId = 39;

// Where the source position and direction sit in a 3-D sound's variable slot.
constexpr uint32_t kSourcePositionOffset = 0;
// The position's three floats fill bytes 0 to 11 of the slot, so the direction fills bytes 12 to
// 23.
constexpr uint32_t kSourceDirectionOffset = 12;

// Keeps references only, so the chunk file and the keyword table must outlive it.
class SubChunkReader {
 public:
  SubChunkReader(const ChunkFile& file, const SoundBankKeywords& keywords)
      : file_(file), keywords_(keywords) {}

  // The enum value indexes the keyword table, so both must keep the same order. A chunk whose tag
  // has no name matches no kind.
  bool Is(const Chunk* chunk, SubChunkKind kind) const {
    const char* name = file_.TagName(chunk->tag);
    return name != nullptr && keywords_.sub_chunks[static_cast<uint32_t>(kind)] == name;
  }

  // The size check uses the kind's full record size, so callers read their fields at fixed offsets
  // without further checks.
  static const uint8_t* Data(const Chunk* chunk, SubChunkKind kind) {
    return RequireData(chunk, GetSubChunkInfo(kind).record_bytes, "sub-chunk");
  }

 private:
  const ChunkFile& file_;
  const SoundBankKeywords& keywords_;
};

// The node chunk's children after its data chunk.
std::vector<const Chunk*> SubChunks(const Chunk* node_chunk) {
  // The first child is dropped by place, without a look at its tag. A node chunk with no children,
  // or with its data chunk alone, gives an empty list.
  std::vector<const Chunk*> subs;
  bool first = true;
  for (const Chunk* child : Children(node_chunk)) {
    if (!first) {
      subs.push_back(child);
    }
    first = false;
  }
  return subs;
}

// The entry passes to the group's child list, and SoundGroupNode::ReleaseOwned deletes it. Both
// halves are signed here, so a stored 0xFFFF becomes -1.
GroupChildEntry* NewChildEntry(const uint8_t* data) {
  return new GroupChildEntry{static_cast<int16_t>(LoadBe16(data)),
                             static_cast<int16_t>(LoadBe16(data + 2))};
}

// The lists grow by the number of their sub-chunks at once: growing them by one per
// sub-chunk would copy them every time. Returns the first new index.
template <typename T>
uint32_t GrowBy(GrowArray<T>& array, const std::vector<const Chunk*>& subs,
                const SubChunkReader& reader, SubChunkKind kind) {
  // With 2 entries present and 3 matching sub-chunks the array grows to 5 and 2 is returned; the
  // caller then fills 2, 3 and 4. The caller's loop must use the same name test, or its index
  // would not end at the new size.
  const uint32_t first = array.count;
  const auto added = static_cast<uint32_t>(std::count_if(
      subs.begin(), subs.end(), [&](const Chunk* sub) { return reader.Is(sub, kind); }));
  GrowArraySetSize(array, first + added);
  return first;
}

int16_t EffectOf(const Chunk* sub) {
  return static_cast<int16_t>(LoadBe16(SubChunkReader::Data(sub, SubChunkKind::kEffect)));
}

// The list must already be longer than `index`, as the slot is written and not appended. Pool
// memory is raw, so the point is built in place, and a null block is turned into a fault before
// that happens.
CurvePoint* NewCurvePoint(CurvePointList& list, PagePool& pool, uint32_t index, float x, float y,
                          int16_t child) {
  void* block = PoolAlloc(pool, sizeof(CurvePoint));
  if (block == nullptr) {
    throw BankFault("the node pool cannot hold a curve point");
  }
  auto* point = new (block) CurvePoint{x, y, child};
  list.points[index] = point;
  return point;
}

// Index j counts sub-chunks and not recognised points, so a foreign one leaves its own slot null
// and the later points keep their places.
void ReadCurve(CurvePointList& list, const std::vector<const Chunk*>& subs,
               const SubChunkReader& reader, PagePool& pool) {
  // The parser has held the point count to the sub-chunks.
  for (uint32_t j = 0; j < list.points.count; ++j) {
    const Chunk* sub = subs[j];
    if (reader.Is(sub, SubChunkKind::kPoint)) {
      AddCurvePoint(list, pool, j, SubChunkReader::Data(sub, SubChunkKind::kPoint));
    } else if (reader.Is(sub, SubChunkKind::kNodePoint)) {
      AddCurveChildPoint(list, pool, j, SubChunkReader::Data(sub, SubChunkKind::kNodePoint));
    }
  }
}

// Sizes the list to the sub-chunk count instead of appending, so entry j belongs to sub-chunk j.
// For output, foreign, output the entries 0 and 2 are set and entry 1 stays null, which
// DestinationGroup accepts.
void ReadWavePlayer(SoundGroupNode& group, const std::vector<const Chunk*>& subs,
                    const SubChunkReader& reader) {
  GrowArraySetSize(group.children, static_cast<uint32_t>(subs.size()));
  for (uint32_t j = 0; j < subs.size(); ++j) {
    if (reader.Is(subs[j], SubChunkKind::kOutput)) {
      group.children[j] = NewChildEntry(SubChunkReader::Data(subs[j], SubChunkKind::kOutput));
    }
  }
}

// Two separate write positions let outputs and effects come mixed while each list keeps file order
// without gaps. For output, effect, output the children gain two entries and the effects one.
void ReadPlainSubmix(SoundGroupNode& group, const std::vector<const Chunk*>& subs,
                     const SubChunkReader& reader) {
  uint32_t output = GrowBy(group.children, subs, reader, SubChunkKind::kOutput);
  uint32_t effect = GrowBy(group.effects, subs, reader, SubChunkKind::kEffect);
  for (const Chunk* sub : subs) {
    if (reader.Is(sub, SubChunkKind::kOutput)) {
      group.children[output++] = NewChildEntry(SubChunkReader::Data(sub, SubChunkKind::kOutput));
    } else if (reader.Is(sub, SubChunkKind::kEffect)) {
      group.effects[effect++] = EffectOf(sub);
    }
  }
}

// Three big-endian floats into the big-endian block, as they are.
void CopyVector(uint8_t* slot, uint32_t offset, const uint8_t* data) {
  // No byte swap is done: the variable block holds big-endian floats too, so the 12 bytes go over
  // unchanged.
  std::memcpy(slot + offset, data, 12);
}

// Without a variable slot the two vectors are passed over, but effects are still read. If a vector
// occurs twice, the later one overwrites the earlier.
void ReadPositionalSubmix(SoundGroupNode& group, const std::vector<const Chunk*>& subs,
                          const SubChunkReader& reader) {
  uint8_t* slot = group.GetVariableSlot();
  uint32_t effect = GrowBy(group.effects, subs, reader, SubChunkKind::kEffect);
  for (const Chunk* sub : subs) {
    if (slot != nullptr && reader.Is(sub, SubChunkKind::kPosition)) {
      CopyVector(slot, kSourcePositionOffset, SubChunkReader::Data(sub, SubChunkKind::kPosition));
    } else if (slot != nullptr && reader.Is(sub, SubChunkKind::kDirection)) {
      CopyVector(slot, kSourceDirectionOffset, SubChunkReader::Data(sub, SubChunkKind::kDirection));
    } else if (reader.Is(sub, SubChunkKind::kEffect)) {
      group.effects[effect++] = EffectOf(sub);
    }
  }
}

// For a node that answers no pan list, the pan sub-chunks are passed over and the effects still
// read. Pan items and effects each advance their own index, as in the plain submix.
void ReadPannedSubmix(SoundGroupNode& group, const std::vector<const Chunk*>& subs,
                      const SubChunkReader& reader) {
  GrowArray<PanItem*>* items = group.GetPanItems();
  uint32_t item = items == nullptr ? 0 : GrowBy(*items, subs, reader, SubChunkKind::kPanItem);
  uint32_t effect = GrowBy(group.effects, subs, reader, SubChunkKind::kEffect);
  for (const Chunk* sub : subs) {
    if (items != nullptr && reader.Is(sub, SubChunkKind::kPanItem)) {
      const uint8_t* data = SubChunkReader::Data(sub, SubChunkKind::kPanItem);
      (*items)[item++] = new PanItem{LoadBe32(data), LoadBeFloat(data + 4), LoadBeFloat(data + 8)};
    } else if (reader.Is(sub, SubChunkKind::kEffect)) {
      group.effects[effect++] = EffectOf(sub);
    }
  }
}

}  // namespace

// A longer record is accepted and its tail ignored; 8 bytes where 12 are needed throw. The
// returned pointer refers to memory the chunk owns, so it is good only while the chunk lives.
// `what` is used for the message alone.
const uint8_t* RequireData(const Chunk* chunk, uint32_t bytes, const char* what) {
  const Chunk* data = FirstChild(chunk);
  if (data == nullptr || data->data == nullptr) {
    throw BankFault(fmt::format("a {} without its data chunk", what));
  }
  if (data->size < bytes) {
    throw BankFault(fmt::format("a {} of {} data bytes, {} needed", what, data->size, bytes));
  }
  return data->data.get();
}

// Child -1 marks the point as holding its own y.
CurvePoint* AddCurvePoint(CurvePointList& list, PagePool& pool, uint32_t index,
                          const uint8_t* data) {
  return NewCurvePoint(list, pool, index, LoadBeFloat(data), LoadBeFloat(data + 4), -1);
}

// The y of 0.0 is a filler, since the value comes from the child node. The flag covers the whole
// list, so one such point is enough to set it.
CurvePoint* AddCurveChildPoint(CurvePointList& list, PagePool& pool, uint32_t index,
                               const uint8_t* data) {
  list.childPoints = 1;
  return NewCurvePoint(list, pool, index, LoadBeFloat(data), 0.0f,
                       static_cast<int16_t>(LoadBe16(data + 4)));
}

// Null entries are the slots of foreign sub-chunks. Setting the size to 0 drops the pointers, so a
// second call gives nothing back twice.
void ReleaseCurvePoints(CurvePointList& list, PagePool& pool) {
  for (CurvePoint* point : list.points) {
    if (point != nullptr) {
      PoolFree(pool, point);
    }
  }
  GrowArraySetSize(list.points, 0);
}

void ReadNodeSubChunks(SoundNode& node, const Chunk* node_chunk, const ChunkFile& file,
                       const SoundBankKeywords& keywords, PagePool& pool) {
  const SubChunkReader reader(file, keywords);
  const std::vector<const Chunk*> subs = SubChunks(node_chunk);
  const int32_t type_id = node.GetTypeId();
  // The curve is handled before the group test because its points are reached through
  // GetCurvePoints, not through the group interface.
  if (type_id == kCurveTypeId) {
    if (CurvePointList* list = node.GetCurvePoints()) {
      ReadCurve(*list, subs, reader, pool);
    }
    return;
  }
  SoundGroupNode* group = node.AsGroup();
  if (group == nullptr) {
    return;
  }
  switch (type_id) {
    case kOneShotWavePlayerTypeId:
    case kLoopingWavePlayerTypeId:
      ReadWavePlayer(*group, subs, reader);
      break;
    case kPlainSubmixTypeId:
      ReadPlainSubmix(*group, subs, reader);
      break;
    case kPositionalSubmixTypeId:
      ReadPositionalSubmix(*group, subs, reader);
      break;
    case kPannedSubmixTypeId:
      ReadPannedSubmix(*group, subs, reader);
      break;
    // Group kinds without a reader here keep their lists as the initialiser left them.
    default:
      break;
  }
}

}  // namespace starvane::sound
