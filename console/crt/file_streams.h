// The C runtime's buffered files as the title uses them: reading files of the game data
// by console path ("game:\Sounds.bnk"), found as console/kernel/files.h finds them.
#pragma once

#include <cstddef>
#include <cstdio>

namespace console::crt {

using File = std::FILE;

// Opens a file of the game data for reading: `mode` "r" or "rb" (the game data is
// read-only; other modes answer null, as does a path that names no file).
File* fopen(const char* path, const char* mode);
size_t fread(void* buffer, size_t size, size_t count, File* file);
int fseek(File* file, long offset, int origin);
int fclose(File* file);

}  // namespace console::crt
