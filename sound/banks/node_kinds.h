// The node kinds of a sound bank, one table for the game and the tools: per kind its place in
// the keyword order, its type id, its share of the bank's variable block, whether it joins
// the bank's update list, the fields of its data record and the sub-chunks it takes.
//
// Older names of the same kinds, by position: 5 RandomIntegerNode, 13 ThresholdCueNode,
// 21 EffectParameterBlockNode, 33 EffectReadbackNode, 39 OneShotWavePlayerNode,
// 40 LoopingWavePlayerNode, 41 SubmixNode, 42 Sound3DNode.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace starvane::sound {

inline constexpr uint32_t kNodeKindCount = 44;

// Field kinds of the big-endian data records. Every record starts with the node's name, a
// u32 string index at offset 0, which is not listed.
enum class FieldType : uint8_t {
  kNode,  // i16 node-table index, -1 = none
  kCue,   // i16 cue-table index, -1 = none
  kI16,
  kU16,
  kI32,
  kU32,
  kF32,
  kString,      // u32 string-table index
  kNodeList,    // u32 count, then that many i16 node indices
  kFloatList,   // u32 count, then that many f32
  kPointCount,  // u32 number of the node's point sub-chunks
};

struct RecordField {
  std::string_view name;
  FieldType type;
  uint32_t offset;
};

// Sub-chunks: further children of a node chunk, each with its own data chunk.
enum class SubChunkKind : uint8_t {
  kOutput,     // child entry {i16 node, i16 value}
  kEffect,     // i16 node of an effect kind
  kPoint,      // curve point {f32 key, f32 value}
  kNodePoint,  // curve point {f32 key, i16 node}
  kPosition,   // three f32
  kDirection,  // three f32
  kPanItem,    // {u32 channel word, f32 azimuth, f32 gain}
};
inline constexpr uint32_t kSubChunkKindCount = 7;

struct SubChunkInfo {
  SubChunkKind kind;
  std::vector<RecordField> fields;
  uint32_t record_bytes;
};

struct NodeKindInfo {
  uint32_t position;  // 1-based place in the keyword order
  std::string_view name;
  int32_t type_id;
  uint32_t variable_bytes;
  bool update_list;
  bool group;
  std::vector<RecordField> fields;  // after the name, by offset
  uint32_t record_bytes;            // the fixed part; list fields add their elements
  uint32_t sub_chunks;              // bit per SubChunkKind
};

// The kinds in keyword order (position 1 first).
std::span<const NodeKindInfo> NodeKinds();
const NodeKindInfo* FindNodeKindByTypeId(int32_t type_id);
const SubChunkInfo& GetSubChunkInfo(SubChunkKind kind);

inline bool TakesSubChunk(const NodeKindInfo& kind, SubChunkKind sub) {
  return (kind.sub_chunks & (1u << static_cast<uint32_t>(sub))) != 0;
}

// Type ids of the kinds an effect chain hosts (29 to 35, 38, 44 to 51).
bool IsEffectTypeId(int32_t type_id);

// Bytes of a record field of a fixed type (lists: their count word).
uint32_t FieldBytes(FieldType type);

}  // namespace starvane::sound
