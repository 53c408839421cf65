// ChunkFileCache: the chunk files loaded while the sound banks are built, kept by name so a
// file named by several banks is read once. The sound engine empties it once the banks are
// built.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "sound/banks/chunk.h"
#include "sound/banks/file_stream.h"
#include "sound/banks/grow_array.h"

namespace starvane::sound {

// Names are kept with their NUL in 256 bytes; longer names are refused.
inline constexpr size_t kChunkFileNameBytes = 256;

struct ChunkFileCacheEntry {
  char name[kChunkFileNameBytes] = {};
  Chunk* root = nullptr;      // owned
  ChunkFile* file = nullptr;  // owned
};

void SetChunkFileCacheEntry(ChunkFileCacheEntry* entry, std::string_view name, Chunk* root,
                            ChunkFile* file);
void DestroyChunkFileCacheEntry(ChunkFileCacheEntry* entry);

class ChunkFileCache {
 public:
  // How the log names a file, from the name it is opened by; unset: by that name.
  using FileNamer = std::function<std::string(const std::string& name)>;

  // Files are chunk files with these data names, opened through `opener`.
  ChunkFileCache(ChunkDataNames names, FileOpener opener = OpenHostFile, FileNamer namer = {});
  ~ChunkFileCache();
  ChunkFileCache(const ChunkFileCache&) = delete;
  ChunkFileCache& operator=(const ChunkFileCache&) = delete;

  // Empty: no entries, no last lookup.
  void InitChunkFileCache();
  // Looks for an entry of exactly this name (case-sensitive); sets found, root and file.
  void FindChunkFile(std::string_view name);
  // Loads the file named by the last lookup into a new entry, which becomes the current
  // root and file. A file that cannot be opened or is malformed, or a name of 256 bytes or
  // more, logs one error naming the file and the fault and gives false, adding no entry.
  bool LoadChunkFile();
  // Destroys every entry with its tree and file; every lookup misses afterwards.
  void ClearChunkFileCache();

  bool found() const { return found_; }
  Chunk* root() const { return root_; }
  ChunkFile* file() const { return file_; }
  uint32_t entry_count() const { return entries_.count; }
  // The fault of the last failed load, as logged.
  const std::string& error() const { return error_; }

 private:
  ChunkDataNames names_;
  FileOpener opener_;
  FileNamer namer_;
  Chunk* root_ = nullptr;
  ChunkFile* file_ = nullptr;
  GrowArray<ChunkFileCacheEntry*> entries_{1};
  bool found_ = false;
  std::string name_;
  std::string error_;
};

}  // namespace starvane::sound
