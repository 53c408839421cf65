/*
 * Keeps loaded chunk files in a list searched by name. A lookup comes first: FindChunkFile stores
 * the name, and LoadChunkFile opens that stored name. Each entry owns its tree and file, while
 * root_ and file_ merely borrow from the current entry, so clearing the list has to reset them
 * too.
 */
#include "sound/banks/chunk_file_cache.h"

#include <cstring>

#include <fmt/format.h>

#include "kiln/logging/logging.h"

namespace starvane::sound {

void SetChunkFileCacheEntry(ChunkFileCacheEntry* entry, std::string_view name, Chunk* root,
                            ChunkFile* file) {
  // One byte stays free for the NUL: a 300-byte name would keep its first 255.
  const size_t n = std::min(name.size(), kChunkFileNameBytes - 1);
  std::memcpy(entry->name, name.data(), n);
  entry->name[n] = '\0';
  entry->root = root;
  entry->file = file;
}

void DestroyChunkFileCacheEntry(ChunkFileCacheEntry* entry) {
  // Pointers are nulled after deletion, so destroying an entry again frees nothing twice.
  if (entry->root != nullptr) {
    DeleteChunk(entry->root);
    entry->root = nullptr;
  }
  if (entry->file != nullptr) {
    delete entry->file;
    entry->file = nullptr;
  }
}

ChunkFileCache::ChunkFileCache(ChunkDataNames names, FileOpener opener, FileNamer namer)
    : names_(std::move(names)), opener_(std::move(opener)), namer_(std::move(namer)) {}

ChunkFileCache::~ChunkFileCache() {
  ClearChunkFileCache();
}

void ChunkFileCache::InitChunkFileCache() {
  ClearChunkFileCache();
}

void ChunkFileCache::FindChunkFile(std::string_view name) {
  name_ = name;
  for (ChunkFileCacheEntry* entry : entries_) {
    if (entry != nullptr && name_ == entry->name) {
      found_ = true;
      root_ = entry->root;
      file_ = entry->file;
      return;
    }
  }
  found_ = false;
  root_ = nullptr;
  file_ = nullptr;
}

bool ChunkFileCache::LoadChunkFile() {
  root_ = nullptr;
  file_ = nullptr;
  error_.clear();
  // Lookups compare with the stored C string, so a name that was cut short or holds an inner NUL
  // could not match its own entry.
  if (name_.size() >= kChunkFileNameBytes || name_.find('\0') != std::string::npos) {
    error_ = fmt::format("the name is not a text of at most {} bytes", kChunkFileNameBytes - 1);
  } else {
    auto* file = new ChunkFile(names_, opener_);
    Chunk* root = nullptr;
    if (file->Load(name_, &root)) {
      auto* entry = new ChunkFileCacheEntry();
      SetChunkFileCacheEntry(entry, name_, root, file);
      GrowArraySetSize(entries_, entries_.count + 1);
      entries_[entries_.count - 1] = entry;
      root_ = root;
      file_ = file;
      return true;
    }
    error_ = file->error();
    // No entry took ownership, so both are freed here; DeleteChunk accepts a root that is still
    // null.
    DeleteChunk(root);
    delete file;
  }
  KILN_LOG_ERROR(KILN_LOG_CATEGORY("sound"), "Chunk file {}: {}", namer_ ? namer_(name_) : name_,
                 error_);
  return false;
}

void ChunkFileCache::ClearChunkFileCache() {
  for (ChunkFileCacheEntry* entry : entries_) {
    if (entry != nullptr) {
      DestroyChunkFileCacheEntry(entry);
      delete entry;
    }
  }
  GrowArraySetSize(entries_, 0);
  found_ = false;
  root_ = nullptr;
  file_ = nullptr;
  name_.clear();
}

}  // namespace starvane::sound
