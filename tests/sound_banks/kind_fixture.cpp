/*
 * Builds a sound bank in memory for tests of single node kinds. Records are encoded field by field
 * in big-endian order, the game's builders turn them into nodes, and loaded nodes and cues take
 * their state from one zeroed variable block through a shared cursor. The indices handed back are
 * places in the bank's node and cue arrays, which the other helpers use for lookup.
 */
#include "tests/sound_banks/kind_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "game/core/title_data.h"
#include "sound/banks/big_endian.h"
#include "sound/banks/kinds/kind_tuning.h"
#include "sound/banks/node_kinds.h"
#include "sound/engine/sound_engine.h"

namespace starvane::sound::test {
namespace {

constexpr uint32_t kBlockBytes = 8192;

const SoundNodeKindTuning& PackedTuning() {
  // The image is read and bound once per process, on first use; later fixtures share the result.
  static const SoundNodeKindTuning tuning = [] {
    std::ifstream file(std::filesystem::path(STARVANE_GAMEDATA_DIR) / "default.xex",
                       std::ios::binary);
    const std::vector<uint8_t> image(std::istreambuf_iterator<char>(file), {});
    return BindSoundNodeKindTuning(TitleData(image));
  }();
  return tuning;
}

}  // namespace

float ProbeNode::GetValue() {
  // With values {1, 2} the reads give 1, 2, 2 and so on. There must be at least one value, since
  // size() - 1 wraps for an empty list.
  const float value = values[std::min<size_t>(reads, values.size() - 1)];
  ++reads;
  return value;
}

Record& Record::I16(int16_t v) {
  // High byte first: -2 is stored as FF FE.
  bytes_.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
  bytes_.push_back(static_cast<uint8_t>(v));
  return *this;
}

Record& Record::U32(uint32_t v) {
  const Bytes word = Be32(v);
  bytes_.insert(bytes_.end(), word.begin(), word.end());
  return *this;
}

Record& Record::F32(float v) {
  return U32(std::bit_cast<uint32_t>(v));
}

KindTest::KindTest() {
  SetSoundNodeKindTuning(PackedTuning());
  InitSoundGlobals();
  SoundGlobals().soundTickCount = 1;
  bank.variableBlockSize = kBlockBytes;
  bank.variableBlock = new uint8_t[kBlockBytes]();
}

int16_t KindTest::Append(SoundNode* node) {
  GrowArraySetSize(bank.nodes, bank.nodes.count + 1);
  bank.nodes[bank.nodes.count - 1] = node;
  return static_cast<int16_t>(bank.nodes.count - 1);
}

int16_t KindTest::Probe(std::initializer_list<float> values) {
  auto* node = static_cast<ProbeNode*>(CreatePoolNode<ProbeNode>(pool));
  node->values = values;
  return Append(node);
}

int16_t KindTest::LoadNode(uint32_t position, const Record& record) {
  const auto builders = GameNodeBuilders();
  const auto builder = std::find_if(builders.begin(), builders.end(),
                                    [&](const NodeBuilder& b) { return b.position == position; });
  EXPECT_NE(builder, builders.end()) << "no builder at position " << position;
  // Positions count from 1, the kind table from 0.
  const NodeKindInfo& kind = NodeKinds()[position - 1];
  EXPECT_GE(record.bytes().size(), kind.record_bytes) << kind.name;
  SoundNode* node = builder->create(pool);
  builder->init(*node, record.bytes().data(), bank, cursor);
  // Moves on only after init has been given the offset, so the next node or cue starts behind this
  // one's share of the block.
  cursor += kind.variable_bytes;
  return Append(node);
}

int16_t KindTest::AddCue() {
  GrowArraySetSize(bank.cues, bank.cues.count + 1);
  auto* cue = new Cue();
  cue->bank = &bank;
  cue->stateOffset = cursor;
  cursor += kCueStateBytes;
  bank.cues[bank.cues.count - 1] = cue;
  return static_cast<int16_t>(bank.cues.count - 1);
}

bool KindTest::TakeRequest(int16_t cue) {
  // A reference into the bank's block, so the clearing below reaches the cue's own state and a
  // second call returns false until the cue is requested again.
  uint8_t& request = CueState(*bank.cues[cue])[kCuePlayRequestOffset];
  const bool requested = request != 0;
  request = 0;
  return requested;
}

}  // namespace starvane::sound::test
