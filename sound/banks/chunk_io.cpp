/*
 * Converts between chunk trees and their big-endian file form: tag, total size, then data and
 * children. Reading goes depth first, and the stream decides from the tag whether a chunk is
 * skipped, kept as data or opened as a container. The size checks come before the body is touched,
 * so a bad size ends in a ChunkFileFault.
 */
#include "sound/banks/chunk_io.h"

#include <fmt/format.h>

#include "sound/banks/big_endian.h"
#include "sound/banks/file_stream.h"

namespace starvane::sound {
namespace {

// A failed read gives 0, which as a size is caught by the below-8 check.
uint32_t ReadWord(FileStream& stream) {
  uint8_t bytes[4];
  return stream.FileStreamRead(bytes, 4) == 1 ? LoadBe32(bytes) : 0;
}

}  // namespace

uint32_t ReadChunk(FileStream& stream, Chunk* chunk, uint64_t available, uint32_t level) {
  if (level > kMaxChunkLevel) {
    throw ChunkFileFault(fmt::format("chunks nest more than {} levels deep", kMaxChunkLevel));
  }
  if (available < 8) {
    throw ChunkFileFault(fmt::format("a chunk header needs 8 bytes, {} are left", available));
  }
  chunk->tag = ReadWord(stream);
  const uint32_t size = ReadWord(stream);
  if (size < 8) {
    throw ChunkFileFault(fmt::format("chunk 0x{:08X} has size {}, below 8", chunk->tag, size));
  }
  if (size > available) {
    throw ChunkFileFault(fmt::format("chunk 0x{:08X} of {} bytes overshoots the {} bytes left",
                                     chunk->tag, size, available));
  }
  const uint32_t body = size - 8;
  uint32_t total = 8;
  if (!stream.ShouldReadChunk(chunk->tag)) {
    stream.SkipBytes(static_cast<int32_t>(body));
  } else if (stream.IsDataChunkTag(chunk->tag)) {
    stream.ReadChunkData(chunk, body);
    total += chunk->size;
  } else if (stream.HasChildChunks(chunk->tag)) {
    // The tail is kept and sizes are summed as children arrive, so a wide or deep tree
    // reads in one pass.
    ChunkLink* last = chunk->children;
    while (last->next != nullptr) {
      last = last->next;
    }
    // With a body of 32 bytes and data children of 20 and 12 bytes kept whole, remaining goes 32,
    // 12, 0 and total ends at 8 + 20 + 12 = 40.
    uint64_t remaining = body;
    while (remaining > 0) {
      Chunk* child = CreateChunk(chunk);
      // Linked before it is read, so a fault thrown inside the child leaves it reachable from its
      // parent for deletion.
      last = AppendChildChunkAfter(chunk, last, child);
      const uint32_t used = ReadChunk(stream, child, remaining, level + 1);
      remaining -= used;
      total += used;
    }
  }
  return total;
}

bool WriteChunk(FileStream& stream, std::FILE* file, const Chunk* chunk) {
  uint8_t header[8];
  StoreBe32(header, chunk->tag);
  StoreBe32(header + 4, GetChunkTotalSize(chunk));
  if (std::fwrite(header, 1, 8, file) != 8) {
    return false;
  }
  if (chunk->data != nullptr && chunk->size > 0 &&
      std::fwrite(chunk->data.get(), 1, chunk->size, file) != chunk->size) {
    return false;
  }
  for (const Chunk* child : Children(chunk)) {
    // Null children are passed over here as in GetChunkTotalSize, which keeps the size in the
    // header equal to the bytes written.
    if (child != nullptr && !WriteChunk(stream, file, child)) {
      return false;
    }
  }
  return true;
}

}  // namespace starvane::sound
