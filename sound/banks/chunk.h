// The in-memory chunk tree of a chunk file: each Chunk holds data bytes or child chunks, kept
// in file order in a singly linked list behind a sentinel link.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>

namespace starvane::sound {

inline constexpr uint32_t kStringTableTag = 0x53525453;  // "SRTS"
inline constexpr uint32_t kUnsetChunkTag = 0x4C4C554E;   // "NULL" (file bytes 4C 4C 55 4E)
inline constexpr uint32_t kPlainDataTag = 0x44415441;    // "DATA", data chunks of a FileStream
inline constexpr uint32_t kNamedTagBit = 0x80000000;     // the rest is a string-table index

inline constexpr bool IsNamedTag(uint32_t tag) {
  return (tag & kNamedTagBit) != 0;
}
inline constexpr uint32_t NamedTag(uint32_t index) {
  return kNamedTagBit | index;
}
inline constexpr uint32_t NamedTagIndex(uint32_t tag) {
  return tag & ~kNamedTagBit;
}

struct Chunk;

struct ChunkLink {
  Chunk* child = nullptr;
  ChunkLink* next = nullptr;
};

struct Chunk {
  uint32_t tag = kUnsetChunkTag;
  std::unique_ptr<uint8_t[]> data;  // null for containers
  uint32_t size = 0;                // bytes of data
  Chunk* parent = nullptr;          // not owned
  uint32_t childCount = 0;
  ChunkLink* children = nullptr;  // the sentinel: a null child, next = the first link
};

// Raised when a chunk the format requires is missing (ChunkListNext on an empty cell).
class ChunkListError : public std::runtime_error {
 public:
  ChunkListError() : std::runtime_error("a required chunk is missing") {}
};

// Sets up a freshly allocated chunk: unset tag, no data, the parent, an empty child list.
void NewChunk(Chunk* chunk, Chunk* parent);
// A new chunk from the general heap, set up by NewChunk; freed with DeleteChunk.
Chunk* CreateChunk(Chunk* parent);
// DeleteChunkTree and the record itself.
void DeleteChunk(Chunk* chunk);

// Replaces the chunk's data with a copy of `count` bytes (an empty block for 0).
void SetChunkData(Chunk* chunk, const void* bytes, uint32_t count);
// 8 + the data size + the total sizes of every child: the size word the chunk has on file.
uint32_t GetChunkTotalSize(const Chunk* chunk);
// Appends the child (null allowed) at the end of the list; does not set its parent.
void AppendChildChunk(Chunk* parent, Chunk* child);
// The same after `last`, which must be the list's last link (or the sentinel of an empty
// list), without walking the list; returns the new last link.
ChunkLink* AppendChildChunkAfter(Chunk* parent, ChunkLink* last, Chunk* child);
// Frees every child tree, every link, the data and the sentinel; not the record itself.
void DeleteChunkTree(Chunk* chunk);
// Unlinks and frees every link of the chunk's child list; the children are not freed.
void ClearChunkList(Chunk* chunk);
// The link stored in `cell` (a sentinel's or a link's next field); throws ChunkListError
// when it is null.
ChunkLink* ChunkListNext(ChunkLink* const* cell);

// The first and last children, null when there are none.
Chunk* FirstChild(const Chunk* chunk);
Chunk* LastChild(const Chunk* chunk);

// Walks a chunk's children in file order: for (Chunk* child : Children(chunk)).
class Children {
 public:
  class Iterator {
   public:
    explicit Iterator(const ChunkLink* link) : link_(link) {}
    Chunk* operator*() const { return link_->child; }
    Iterator& operator++() {
      link_ = link_->next;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return link_ != other.link_; }

   private:
    const ChunkLink* link_;
  };
  explicit Children(const Chunk* chunk) : first_(chunk->children->next) {}
  Iterator begin() const { return Iterator(first_); }
  Iterator end() const { return Iterator(nullptr); }

 private:
  const ChunkLink* first_;
};

// Owns a chunk tree made by CreateChunk.
struct ChunkDeleter {
  void operator()(Chunk* chunk) const { DeleteChunk(chunk); }
};
using ChunkTree = std::unique_ptr<Chunk, ChunkDeleter>;

}  // namespace starvane::sound
