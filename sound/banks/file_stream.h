// The streams that read and write chunk files through C stdio. FileStream reads plain chunk
// trees whose data chunks carry the tag "DATA"; ChunkFile reads the sound-bank files, with
// their string table and named chunks. Files are opened through a FileOpener, so the game
// can resolve its own paths and tests can feed bytes from memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

#include "sound/banks/chunk.h"
#include "sound/banks/string_table.h"

namespace starvane::sound {

using FileOpener = std::function<std::FILE*(const std::string& path, const char* mode)>;

// std::fopen on a host path.
std::FILE* OpenHostFile(const std::string& path, const char* mode);

// A malformed file found while reading; Load catches it and reports the fault.
class ChunkFileFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FileStream {
 public:
  explicit FileStream(FileOpener opener = OpenHostFile);
  virtual ~FileStream();
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  // Reads the file's chunk tree into a new root (stored in *out_root at once, owned by the
  // caller). False when the file does not open or is malformed; error() names the fault.
  virtual bool Load(const std::string& path, Chunk** out_root);
  // Appends one line per chunk, depth first, each indented by 3 spaces per level.
  virtual void Dump(const Chunk* chunk, uint32_t depth, std::string* out);
  virtual bool IsDataChunkTag(uint32_t tag);
  virtual bool ShouldReadChunk(uint32_t /*tag*/) { return true; }
  virtual bool HasChildChunks(uint32_t /*tag*/) { return true; }

  // Closes any open file, then opens the path for reading.
  bool OpenFileStream(const std::string& path);
  // One element of `size` bytes: 1 when it was read whole, else 0.
  uint32_t FileStreamRead(void* buffer, uint32_t size);
  bool SkipBytes(int32_t n);
  int CloseFileStream();
  // Reads `size` bytes as the chunk's data; a failed read leaves zeros.
  void ReadChunkData(Chunk* chunk, uint32_t size);
  // Writes the tree to the path with a file of its own; false with error() on a failed
  // open, write or close.
  bool SaveChunkTree(const std::string& path, const Chunk* root);

  // Bytes from the current position to the end of the open file.
  uint64_t BytesLeft() const;
  const std::string& error() const { return error_; }

 protected:
  std::string DumpLine(const std::string& tag_text, const Chunk* chunk, uint32_t depth) const;
  void Fail(std::string fault) { error_ = std::move(fault); }

  FileOpener opener_;
  std::FILE* file_ = nullptr;
  uint64_t file_size_ = 0;

 private:
  std::string error_;
};

// The two fixed names that make a named chunk of a chunk file hold data.
struct ChunkDataNames {
  std::string header;  // the header chunk name
  std::string data;    // the second data chunk name
};

class ChunkFile : public FileStream {
 public:
  explicit ChunkFile(ChunkDataNames names, FileOpener opener = OpenHostFile);
  ~ChunkFile() override;

  // Root header, then the string-table chunk and the data-tree chunk as the root's two
  // children.
  bool Load(const std::string& path, Chunk** out_root) override;
  void Dump(const Chunk* chunk, uint32_t depth, std::string* out) override;
  // A named tag equal to the data chunk name, else IsLeafChunkTag. A named tag without a
  // string is a fault.
  bool IsDataChunkTag(uint32_t tag) override;
  bool IsLeafChunkTag(uint32_t tag);
  uint32_t GetTypeId() const { return 0x544F4F52; }

  const StringTable& names() const { return names_; }
  // The name of a named tag, checked against the string count; null for other tags.
  const char* TagName(uint32_t tag) const;

 private:
  const char* CheckedTagName(uint32_t tag);

  ChunkDataNames data_names_;
  StringTable names_;
};

}  // namespace starvane::sound
