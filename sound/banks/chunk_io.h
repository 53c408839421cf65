// Reading and writing single chunks with their subtrees.
#pragma once

#include <cstdint>
#include <cstdio>

#include "sound/banks/chunk.h"

namespace starvane::sound {

class FileStream;

// Real banks nest about six levels deep; a file nesting deeper than this is refused, which
// also bounds every walk of a loaded tree.
inline constexpr uint32_t kMaxChunkLevel = 64;

// Reads one chunk and its subtree from the stream's position into `chunk`, which may take
// at most `available` bytes (its parent's remaining body, or the rest of the file) and sits
// `level` levels below the file's root (the root is level 0). Throws ChunkFileFault on a
// size below 8, a chunk that does not fit in `available` or one below kMaxChunkLevel.
// Returns the chunk's total size (GetChunkTotalSize), counted while reading.
uint32_t ReadChunk(FileStream& stream, Chunk* chunk, uint64_t available, uint32_t level);

// Writes the chunk (tag, total size, data, children) to `file`; false when a write fails.
bool WriteChunk(FileStream& stream, std::FILE* file, const Chunk* chunk);

}  // namespace starvane::sound
