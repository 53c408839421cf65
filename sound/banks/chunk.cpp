/*
 * Builds, measures and frees chunk trees. A chunk must pass through NewChunk before its children
 * are walked, because the walk starts by reading the sentinel's next field. The sentinel also
 * makes the first append the same as a later one. Deletion recurses between DeleteChunk and
 * DeleteChunkTree until the whole subtree is gone.
 */
#include "sound/banks/chunk.h"

#include <cstring>

namespace starvane::sound {

void NewChunk(Chunk* chunk, Chunk* parent) {
  chunk->children = new ChunkLink();
  chunk->tag = kUnsetChunkTag;
  chunk->data.reset();
  chunk->size = 0;
  chunk->parent = parent;
  chunk->childCount = 0;
}

Chunk* CreateChunk(Chunk* parent) {
  auto* chunk = new Chunk();
  NewChunk(chunk, parent);
  return chunk;
}

void DeleteChunk(Chunk* chunk) {
  if (chunk != nullptr) {
    DeleteChunkTree(chunk);
    delete chunk;
  }
}

void SetChunkData(Chunk* chunk, const void* bytes, uint32_t count) {
  chunk->data = std::make_unique<uint8_t[]>(count);
  if (count > 0) {
    std::memcpy(chunk->data.get(), bytes, count);
  }
  chunk->size = count;
}

// A container without data and with two data children of 4 and 6 bytes gives 8 + (8 + 4) + (8 + 6)
// = 34. Null children add nothing.
uint32_t GetChunkTotalSize(const Chunk* chunk) {
  uint32_t total = 8 + chunk->size;
  for (const Chunk* child : Children(chunk)) {
    if (child != nullptr) {
      total += GetChunkTotalSize(child);
    }
  }
  return total;
}

void AppendChildChunk(Chunk* parent, Chunk* child) {
  ChunkLink* last = parent->children;
  while (last->next != nullptr) {
    last = last->next;
  }
  AppendChildChunkAfter(parent, last, child);
}

ChunkLink* AppendChildChunkAfter(Chunk* parent, ChunkLink* last, Chunk* child) {
  last->next = new ChunkLink{child, nullptr};
  parent->childCount += 1;
  return last->next;
}

void DeleteChunkTree(Chunk* chunk) {
  // A null sentinel marks a tree already freed, so a second call does nothing.
  if (chunk->children == nullptr) {
    return;
  }
  // The walk still reads the links, so they are freed after the children, not along with them.
  for (Chunk* child : Children(chunk)) {
    DeleteChunk(child);
  }
  ClearChunkList(chunk);
  chunk->data.reset();
  chunk->size = 0;
  delete chunk->children;
  chunk->children = nullptr;
}

void ClearChunkList(Chunk* chunk) {
  ChunkLink* sentinel = chunk->children;
  while (sentinel->next != nullptr) {
    ChunkLink* first = sentinel->next;
    sentinel->next = first->next;
    delete first;
    chunk->childCount -= 1;
  }
}

ChunkLink* ChunkListNext(ChunkLink* const* cell) {
  if (*cell == nullptr) {
    throw ChunkListError();
  }
  return *cell;
}

Chunk* FirstChild(const Chunk* chunk) {
  // Null also when the first link holds a null child.
  return chunk->children->next == nullptr ? nullptr : chunk->children->next->child;
}

Chunk* LastChild(const Chunk* chunk) {
  const ChunkLink* link = chunk->children->next;
  if (link == nullptr) {
    return nullptr;
  }
  while (link->next != nullptr) {
    link = link->next;
  }
  return link->child;
}

}  // namespace starvane::sound
