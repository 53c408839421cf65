#include "sound/banks/node_sub_chunks.h"

#include <cstring>

#include <fmt/format.h>

#include "sound/banks/big_endian.h"
#include "sound/banks/file_stream.h"
#include "sound/banks/node_kinds.h"
#include "sound/banks/sound_node.h"

namespace starvane::sound {
namespace {

constexpr int32_t kOneShotWavePlayerTypeId = 14;
constexpr int32_t kLoopingWavePlayerTypeId = 28;
constexpr int32_t kPlainSubmixTypeId = 20;

bool IsSubChunk(const Chunk* chunk, const ChunkFile& file, const SoundBankKeywords& keywords,
                SubChunkKind kind) {
  const char* name = file.TagName(chunk->tag);
  return name != nullptr && keywords.sub_chunks[static_cast<uint32_t>(kind)] == name;
}

const uint8_t* SubChunkData(const Chunk* chunk, SubChunkKind kind) {
  return RequireData(chunk, GetSubChunkInfo(kind).record_bytes, "sub-chunk");
}

GroupChildEntry* NewChildEntry(const uint8_t* data) {
  return new GroupChildEntry{static_cast<int16_t>(LoadBe16(data)),
                             static_cast<int16_t>(LoadBe16(data + 2))};
}

}  // namespace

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

void ReadNodeSubChunks(SoundNode& node, const Chunk* node_chunk, const ChunkFile& file,
                       const SoundBankKeywords& keywords) {
  SoundGroupNode* group = node.AsGroup();
  if (group == nullptr) {
    return;
  }
  const int32_t type_id = group->GetTypeId();
  uint32_t position = 0;  // among the sub-chunks
  bool first = true;
  if (type_id == kOneShotWavePlayerTypeId || type_id == kLoopingWavePlayerTypeId) {
    GrowArraySetSize(group->children, node_chunk->childCount - 1);
  }
  for (const Chunk* sub : Children(node_chunk)) {
    if (first) {
      first = false;  // the node's own data chunk
      continue;
    }
    const bool output = IsSubChunk(sub, file, keywords, SubChunkKind::kOutput);
    if (type_id == kOneShotWavePlayerTypeId || type_id == kLoopingWavePlayerTypeId) {
      if (output) {
        group->children[position] = NewChildEntry(SubChunkData(sub, SubChunkKind::kOutput));
      }
    } else if (type_id == kPlainSubmixTypeId) {
      if (output) {
        GroupChildEntry* entry = NewChildEntry(SubChunkData(sub, SubChunkKind::kOutput));
        GrowArraySetSize(group->children, group->children.count + 1);
        group->children[group->children.count - 1] = entry;
      } else if (IsSubChunk(sub, file, keywords, SubChunkKind::kEffect)) {
        const auto effect =
            static_cast<int16_t>(LoadBe16(SubChunkData(sub, SubChunkKind::kEffect)));
        GrowArrayPush16(group->effects, &effect);
      }
    }
    ++position;
  }
}

}  // namespace starvane::sound
