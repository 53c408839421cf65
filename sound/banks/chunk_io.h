// Reading and writing single chunks with their subtrees.
#pragma once

#include <cstdint>
#include <cstdio>

#include "sound/banks/chunk.h"

namespace starvane::sound {

class FileStream;

// Reads one chunk and its subtree from the stream's position into `chunk`, which may take
// at most `available` bytes (its parent's remaining body, or the rest of the file). Throws
// ChunkFileFault on a size below 8 or a chunk that does not fit in `available`.
void ReadChunk(FileStream& stream, Chunk* chunk, uint64_t available);

// Writes the chunk (tag, total size, data, children) to `file`; false when a write fails.
bool WriteChunk(FileStream& stream, std::FILE* file, const Chunk* chunk);

}  // namespace starvane::sound
