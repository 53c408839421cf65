/*
 * Describes the node kinds and their sub-chunks as data: field names, types and offsets, type ids,
 * variable sizes and flags. The tables are built on first request from hand-written rows whose
 * order carries meaning, since node positions and sub-chunk kinds come from row indices. Record
 * sizes are computed from the fields, so they follow a change of layout. Lookups return pointers
 * and references into tables that are never destroyed, so callers may keep them.
 */
#include "sound/banks/node_kinds.h"

#include <algorithm>
#include <array>
#include <string>

#include "kiln/base/never_destroyed.h"

namespace starvane::sound {
namespace {

using F = FieldType;

// One bit per sub-chunk kind lets a row combine those it accepts with `|`; the enum values must
// stay below 32.
constexpr uint32_t Bit(SubChunkKind kind) {
  return 1u << static_cast<uint32_t>(kind);
}

uint32_t RecordBytes(const std::vector<RecordField>& fields) {
  // Starts at 4 for the name index that opens a record, so a kind without fields still gets 4
  // bytes. The furthest field end wins, whatever the field order: the switch's fields at 4 and 6
  // give 6 + 2 = 8. No padding is added, so a single node field at 4 gives 6.
  uint32_t end = 4;
  for (const RecordField& field : fields) {
    end = std::max(end, field.offset + FieldBytes(field.type));
  }
  return end;
}

// input_0 .. input_23, the inputs of the effect-parameter family.
std::string_view InputName(uint32_t i) {
  // The returned views point into these strings, so the array has to outlive every field table
  // that uses them.
  static const kiln::NeverDestroyed<std::array<std::string, 24>> names([] {
    std::array<std::string, 24> n;
    for (uint32_t k = 0; k < n.size(); ++k) {
      n[k] = "input_" + std::to_string(k);
    }
    return n;
  }());
  // `i` must stay below 24; type id 47 uses the full range, up to input_23.
  return (*names)[i];
}

std::vector<RecordField> Inputs(uint32_t count) {
  std::vector<RecordField> fields;
  for (uint32_t i = 0; i < count; ++i) {
    // Node references take 2 bytes each after the 4-byte name index: input_3 lies at 4 + 2 * 3 =
    // 10.
    fields.push_back({InputName(i), F::kNode, 4 + 2 * i});
  }
  return fields;
}

std::vector<RecordField> PositionalInputs() {
  static constexpr std::string_view kNames[] = {"distance_offset",
                                                "effect_level_scale",
                                                "level_scale",
                                                "send_scale",
                                                "gain_rolloff",
                                                "gain_min_distance",
                                                "gain_max_distance",
                                                "send_rolloff",
                                                "send_min_distance",
                                                "send_max_distance",
                                                "effect_rolloff",
                                                "effect_min_distance",
                                                "effect_max_distance",
                                                "effect2_rolloff",
                                                "effect2_min_distance",
                                                "effect2_max_distance",
                                                "cone_inner_angle",
                                                "cone_outer_angle",
                                                "cone_inner_gain",
                                                "cone_outer_gain",
                                                "cone_inner_effect_level",
                                                "cone_outer_effect_level"};
  std::vector<RecordField> fields;
  // The offset comes from the place in the list, from distance_offset at 4 to
  // cone_outer_effect_level at 4 + 2 * 21 = 46. Inserting or moving a name therefore shifts the
  // offsets of others.
  for (uint32_t i = 0; i < std::size(kNames); ++i) {
    fields.push_back({kNames[i], F::kNode, 4 + 2 * i});
  }
  return fields;
}

// The hand-written part of a kind. Position and record size are absent because BuildKinds derives
// them; `sub_chunks` is a mask made with Bit, and 0 means none.
struct KindRow {
  std::string_view name;
  int32_t type_id;
  uint32_t variable_bytes;
  bool update_list;
  bool group;
  std::vector<RecordField> fields;
  uint32_t sub_chunks = 0;
};

std::vector<NodeKindInfo> BuildKinds() {
  const std::vector<RecordField> children = {{"children", F::kNodeList, 4}};
  const std::vector<RecordField> name_only = {};
  const std::vector<RecordField> filter = {{"input", F::kNode, 4}, {"cutoff", F::kNode, 6}};
  // The twelve kinds of this family differ only in type id and input count.
  auto effect_param = [](int32_t id, uint32_t inputs) {
    return KindRow{"EffectParamNode", id, 8, true, false, Inputs(inputs)};
  };
  // Row order is the kind's position, which node_builders.cpp repeats as a number. A row inserted
  // in the middle renumbers those after it and would pair builders with the wrong kinds. Offsets
  // count from the start of the record and may leave gaps, such as bytes 10 and 11 of
  // TableLookupNode.
  const std::vector<KindRow> rows = {
      {"ConstantNode", 25, 0, false, false, {{"value", F::kF32, 4}}},
      {"FloatVariableNode", 16, 4, false, false, {{"start", F::kF32, 4}}},
      {"CurveNode",
       13,
       12,
       false,
       false,
       {{"input", F::kNode, 4}, {"points", F::kPointCount, 8}},
       Bit(SubChunkKind::kPoint) | Bit(SubChunkKind::kNodePoint)},
      {"RandomIntNode", 7, 4, false, false, {{"a", F::kNode, 4}, {"b", F::kNode, 6}}},
      {"FixedRandomIntNode", 8, 4, false, false, {{"low", F::kI32, 4}, {"high", F::kI32, 8}}},
      {"RandomFloatNode", 9, 4, false, false, {{"a", F::kNode, 4}, {"b", F::kNode, 6}}},
      {"FixedRandomFloatNode", 10, 4, false, false, {{"low", F::kF32, 4}, {"high", F::kF32, 8}}},
      {"LowPassNode", 22, 24, true, false, filter},
      {"HighPassNode", 23, 24, true, false, filter},
      {"SpringNode",
       5,
       8,
       true,
       false,
       {{"target", F::kNode, 4},
        {"stiffness", F::kNode, 6},
        {"divisor", F::kNode, 8},
        {"damping", F::kNode, 10}}},
      {"DerivativeNode", 24, 8, true, false, {{"input", F::kNode, 4}}},
      {"SampleHoldNode", 6, 4, false, false, {{"input", F::kNode, 4}}},
      {"LevelCrossingNode",
       3,
       4,
       true,
       false,
       {{"input", F::kNode, 4},
        {"centre", F::kNode, 6},
        {"width", F::kNode, 8},
        {"rise_cue", F::kCue, 10},
        {"fall_cue", F::kCue, 12}}},
      {"ProductNode", 11, 0, false, false, children},
      {"SumNode", 4, 0, false, false, children},
      {"MinimumNode", 18, 0, false, false, children},
      {"MaximumNode", 19, 0, false, false, children},
      {"CrossfadeNode",
       41,
       8,
       false,
       false,
       {{"from", F::kNode, 4},
        {"to", F::kNode, 6},
        {"mix", F::kNode, 8},
        {"exponent", F::kF32, 12}}},
      {"PowerNode",
       12,
       8,
       false,
       false,
       {{"base", F::kNode, 4}, {"exponent_input", F::kNode, 6}, {"exponent", F::kF32, 8}}},
      {"SwitchNode", 17, 0, false, false, {{"on", F::kNode, 4}, {"off", F::kNode, 6}}},
      effect_param(38, 21),
      effect_param(48, 12),
      effect_param(30, 3),
      effect_param(29, 6),
      effect_param(46, 18),
      effect_param(47, 24),
      effect_param(31, 3),
      effect_param(32, 3),
      effect_param(33, 4),
      effect_param(34, 4),
      effect_param(35, 4),
      effect_param(49, 5),
      {"ParameterReadbackNode", 44, 0, true, false, name_only},
      {"ParameterReadbackNode", 45, 0, true, false, name_only},
      {"BlockReadbackNode", 50, 0, true, false, name_only},
      {"BlockReadbackNode", 51, 0, true, false, name_only},
      {"TableLookupNode",
       26,
       0,
       false,
       false,
       {{"base", F::kI32, 4}, {"input", F::kNode, 8}, {"entries", F::kFloatList, 12}}},
      {"TimerNode",
       2,
       8,
       true,
       false,
       {{"rate", F::kNode, 4}, {"threshold", F::kNode, 6}, {"cue", F::kCue, 8}}},
      {"MultiWavePlayerNode",
       14,
       44,
       true,
       true,
       {{"voices", F::kU32, 8},
        {"wave_bank", F::kString, 12},
        {"wave_entry", F::kU32, 16},
        {"channels", F::kU32, 20},
        {"wave_select", F::kNode, 24},
        {"volume", F::kNode, 26},
        {"pitch", F::kNode, 28},
        {"second_volume", F::kNode, 30},
        {"second_pitch", F::kNode, 32},
        {"end_cue", F::kCue, 34},
        {"gate", F::kNode, 36},
        {"gate_limit", F::kNode, 38},
        {"gate_default", F::kF32, 40}},
       Bit(SubChunkKind::kOutput)},
      {"SingleWavePlayerNode",
       28,
       8,
       true,
       true,
       {{"wave_bank", F::kString, 8},
        {"wave_entry", F::kU32, 12},
        {"channels", F::kU32, 16},
        {"wave_select", F::kNode, 20},
        {"second_start", F::kNode, 22},
        {"auxiliary", F::kNode, 24},
        {"volume", F::kNode, 26},
        {"pitch", F::kNode, 28},
        {"second_volume", F::kNode, 30},
        {"second_pitch", F::kNode, 32},
        {"gate", F::kNode, 34},
        {"gate_limit", F::kNode, 36},
        {"gate_default", F::kF32, 40}},
       Bit(SubChunkKind::kOutput)},
      {"PlainSubmixNode", 20, 0, true, true, name_only,
       Bit(SubChunkKind::kOutput) | Bit(SubChunkKind::kEffect)},
      {"PositionalSubmixNode", 21, 356, true, true, PositionalInputs(),
       Bit(SubChunkKind::kPosition) | Bit(SubChunkKind::kDirection) | Bit(SubChunkKind::kEffect)},
      {"PannedSubmixNode",
       39,
       28,
       true,
       true,
       {{"value", F::kU16, 4}},
       Bit(SubChunkKind::kPanItem) | Bit(SubChunkKind::kEffect)},
      {"SineNode", 15, 0, false, false, {{"child", F::kNode, 4}}},
  };
  std::vector<NodeKindInfo> kinds;
  for (const KindRow& row : rows) {
    // Taken before the push, so positions run from 1 for ConstantNode to 44 for SineNode.
    const auto position = static_cast<uint32_t>(kinds.size() + 1);
    kinds.push_back({position, row.name, row.type_id, row.variable_bytes, row.update_list,
                     row.group, row.fields, RecordBytes(row.fields), row.sub_chunks});
  }
  return kinds;
}

std::vector<SubChunkInfo> BuildSubChunks() {
  // Rows must follow the order of SubChunkKind: the index is cast to the kind below, and
  // GetSubChunkInfo indexes by it again.
  const std::vector<std::vector<RecordField>> fields = {
      {{"node", F::kNode, 0}, {"value", F::kI16, 2}},
      {{"node", F::kNode, 0}},
      {{"key", F::kF32, 0}, {"value", F::kF32, 4}},
      {{"key", F::kF32, 0}, {"node", F::kNode, 4}},
      {{"x", F::kF32, 0}, {"y", F::kF32, 4}, {"z", F::kF32, 8}},
      {{"x", F::kF32, 0}, {"y", F::kF32, 4}, {"z", F::kF32, 8}},
      {{"channel", F::kU32, 0}, {"azimuth", F::kF32, 4}, {"gain", F::kF32, 8}},
  };
  std::vector<SubChunkInfo> infos;
  for (uint32_t i = 0; i < fields.size(); ++i) {
    // Starts at 0, unlike RecordBytes, as sub-chunk fields begin at offset 0 with no name index
    // before them. The last row ends at 8 + 4 = 12 bytes.
    uint32_t end = 0;
    for (const RecordField& field : fields[i]) {
      end = std::max(end, field.offset + FieldBytes(field.type));
    }
    infos.push_back({static_cast<SubChunkKind>(i), fields[i], end});
  }
  return infos;
}

}  // namespace

uint32_t FieldBytes(FieldType type) {
  switch (type) {
    case F::kNode:
    case F::kCue:
    case F::kI16:
    case F::kU16:
      return 2;
    default:
      // Covers variable-length fields too, by their fixed part: for the float list of
      // TableLookupNode these 4 bytes are the count, and the entries follow the record size
      // computed here. A new 2-byte type needs its own case above.
      return 4;
  }
}

// Positions start at 1 but the span at 0, so position 20 is element 19.
std::span<const NodeKindInfo> NodeKinds() {
  static const kiln::NeverDestroyed<std::vector<NodeKindInfo>> kinds(BuildKinds());
  return *kinds;
}

// Searches by type id because names are not unique: twelve rows are called EffectParamNode. An
// unknown id gives null.
const NodeKindInfo* FindNodeKindByTypeId(int32_t type_id) {
  for (const NodeKindInfo& kind : NodeKinds()) {
    if (kind.type_id == type_id) {
      return &kind;
    }
  }
  return nullptr;
}

const SubChunkInfo& GetSubChunkInfo(SubChunkKind kind) {
  static const kiln::NeverDestroyed<std::vector<SubChunkInfo>> infos(BuildSubChunks());
  // No range check, so `kind` must be one of the seven that have a row.
  return (*infos)[static_cast<uint32_t>(kind)];
}

// Matches the twelve EffectParamNode kinds and the four readback kinds, 44, 45, 50 and 51. The
// gaps matter: 39 is the panned submix and 41 the crossfade, which must stay out.
bool IsEffectTypeId(int32_t type_id) {
  return (type_id >= 29 && type_id <= 35) || type_id == 38 || (type_id >= 44 && type_id <= 51);
}

}  // namespace starvane::sound
