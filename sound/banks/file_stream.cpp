/*
 * Opens, measures, reads and writes chunk files over C stdio. Both Load methods open the file,
 * hand the stream to ReadChunk, and turn a thrown ChunkFileFault into a false return with the text
 * in error(). ChunkFile adds a root header and a string table, which must be interned before the
 * data tree is read because named tags are looked up in it. The open file and its size are shared
 * state that the position helpers depend on; saving uses a separate file handle.
 */
#include "sound/banks/file_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fmt/format.h>

#include "sound/banks/big_endian.h"
#include "sound/banks/chunk_io.h"

namespace starvane::sound {
namespace {

constexpr char kReadMode[] = "rb";
constexpr char kWriteMode[] = "wb";

// The high byte comes first, so 0x44415441 gives "DATA".
std::string FourCharacters(uint32_t tag) {
  std::string text(4, '\0');
  StoreBe32(reinterpret_cast<uint8_t*>(text.data()), tag);
  return text;
}

// ": <reason>" for a set errno, else nothing.
std::string SystemReason(int error) {
  return error == 0 ? std::string() : std::string(": ") + std::strerror(error);
}

}  // namespace

std::FILE* OpenHostFile(const std::string& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

FileStream::FileStream(FileOpener opener) : opener_(std::move(opener)) {}

FileStream::~FileStream() {
  CloseFileStream();
}

// If the open fails, *out_root is left untouched; after a malformed file it holds the part read so
// far, which the caller must still free. A success does not clear an older error(), so read it
// only after false.
bool FileStream::Load(const std::string& path, Chunk** out_root) {
  if (!OpenFileStream(path)) {
    Fail("cannot be opened");
    return false;
  }
  *out_root = CreateChunk(nullptr);
  bool read = true;
  try {
    ReadChunk(*this, *out_root, BytesLeft(), 0);
  } catch (const ChunkFileFault& fault) {
    Fail(fault.what());
    read = false;
  }
  CloseFileStream();
  return read;
}

std::string FileStream::DumpLine(const std::string& tag_text, const Chunk* chunk,
                                 uint32_t depth) const {
  // The empty string is padded to depth * 3 columns, so depth 2 indents by six spaces.
  return fmt::format("{:{}}{} {}\n", "", depth * 3, tag_text, GetChunkTotalSize(chunk));
}

void FileStream::Dump(const Chunk* chunk, uint32_t depth, std::string* out) {
  *out += DumpLine(FourCharacters(chunk->tag), chunk, depth);
  for (const Chunk* child : Children(chunk)) {
    Dump(child, depth + 1, out);
  }
}

bool FileStream::IsDataChunkTag(uint32_t tag) {
  return tag == kPlainDataTag;
}

bool FileStream::OpenFileStream(const std::string& path) {
  CloseFileStream();
  file_ = opener_(path, kReadMode);
  if (file_ == nullptr) {
    return false;
  }
  // A file whose end cannot be found counts as empty: the open still succeeds, but BytesLeft gives
  // 0.
  file_size_ = 0;
  if (std::fseek(file_, 0, SEEK_END) == 0) {
    const long end = std::ftell(file_);
    file_size_ = end < 0 ? 0 : static_cast<uint64_t>(end);
  }
  std::fseek(file_, 0, SEEK_SET);
  return true;
}

uint32_t FileStream::FileStreamRead(void* buffer, uint32_t size) {
  if (file_ == nullptr) {
    return 0;
  }
  // Asking for one element of the full size makes a short read return 0 instead of a partial
  // count.
  return static_cast<uint32_t>(std::fread(buffer, size, 1, file_));
}

bool FileStream::SkipBytes(int32_t n) {
  return file_ != nullptr && std::fseek(file_, n, SEEK_CUR) == 0;
}

int FileStream::CloseFileStream() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  return 1;
}

void FileStream::ReadChunkData(Chunk* chunk, uint32_t size) {
  std::vector<uint8_t> block(size);
  // fread returns 0 for a size of 0, so an empty chunk must not be taken for a failed read. After
  // a real failure the whole block is zeroed, since part of it may have been filled.
  if (size > 0 && FileStreamRead(block.data(), size) != 1) {
    std::fill(block.begin(), block.end(), 0);
  }
  SetChunkData(chunk, block.data(), size);
}

bool FileStream::SaveChunkTree(const std::string& path, const Chunk* root) {
  // Library calls set errno on failure but do not clear it, so it is zeroed before each step to
  // keep an old reason out of the message.
  errno = 0;
  std::FILE* out = opener_(path, kWriteMode);
  if (out == nullptr) {
    Fail("cannot be opened for writing" + SystemReason(errno));
    return false;
  }
  errno = 0;
  if (!WriteChunk(*this, out, root)) {
    // Saved before fclose, which may overwrite errno.
    const int reason = errno;
    std::fclose(out);
    Fail("cannot be written" + SystemReason(reason));
    return false;
  }
  errno = 0;
  // Buffered bytes are flushed here, so a full disk may show up only at the close.
  if (std::fclose(out) != 0) {
    Fail("cannot be closed" + SystemReason(errno));
    return false;
  }
  return true;
}

uint64_t FileStream::BytesLeft() const {
  if (file_ == nullptr) {
    return 0;
  }
  const long at = std::ftell(file_);
  // A seek can go past the end; at position 120 of 100 bytes this gives 0 where the unsigned
  // subtraction would wrap.
  return at < 0 || static_cast<uint64_t>(at) > file_size_ ? 0 : file_size_ - at;
}

ChunkFile::ChunkFile(ChunkDataNames names, FileOpener opener)
    : FileStream(std::move(opener)), data_names_(std::move(names)) {}

ChunkFile::~ChunkFile() {
  CloseFileStream();
  ClearStringTable(names_);
}

bool ChunkFile::Load(const std::string& path, Chunk** out_root) {
  if (!OpenFileStream(path)) {
    Fail("cannot be opened");
    return false;
  }
  Chunk* root = CreateChunk(nullptr);
  *out_root = root;
  uint8_t header[8];
  if (FileStreamRead(header, 8) != 1) {
    Fail(fmt::format("holds {} bytes, less than the 8 of a root header", file_size_));
    return false;
  }
  root->tag = LoadBe32(header);
  Chunk* strings = CreateChunk(nullptr);
  Chunk* tree = CreateChunk(nullptr);
  // Both children are attached before they are read, so a fault midway leaves everything reachable
  // from the root the caller owns.
  AppendChildChunk(root, strings);
  AppendChildChunk(root, tree);
  try {
    ReadChunk(*this, strings, BytesLeft(), 1);
    // The last string must be terminated before the block is split into strings; an empty table
    // passes.
    if (strings->size > 0 && strings->data[strings->size - 1] != '\0') {
      throw ChunkFileFault("the string table does not end with a NUL");
    }
    InternStringBlock(names_, strings->data.get(), strings->size);
    ReadChunk(*this, tree, BytesLeft(), 1);
  } catch (const ChunkFileFault& fault) {
    Fail(fault.what());
    CloseFileStream();
    return false;
  }
  CloseFileStream();
  return true;
}

void ChunkFile::Dump(const Chunk* chunk, uint32_t depth, std::string* out) {
  // TagName returns null where CheckedTagName throws, so a dump falls back to the four characters
  // for a tag without a name.
  const char* name = TagName(chunk->tag);
  *out += DumpLine(name != nullptr ? name : FourCharacters(chunk->tag), chunk, depth);
  for (const Chunk* child : Children(chunk)) {
    Dump(child, depth + 1, out);
  }
}

bool ChunkFile::IsDataChunkTag(uint32_t tag) {
  const char* name = CheckedTagName(tag);
  // The null test comes first because comparing a std::string with a null pointer is undefined.
  if (name != nullptr && data_names_.data == name) {
    return true;
  }
  return IsLeafChunkTag(tag);
}

bool ChunkFile::IsLeafChunkTag(uint32_t tag) {
  if (tag == kStringTableTag) {
    return true;
  }
  const char* name = CheckedTagName(tag);
  return name != nullptr && data_names_.header == name;
}

const char* ChunkFile::TagName(uint32_t tag) const {
  if (!IsNamedTag(tag) || NamedTagIndex(tag) >= names_.count()) {
    return nullptr;
  }
  return GetTableString(names_, NamedTagIndex(tag));
}

// Separates the two cases TagName answers with null: an unnamed tag still gives null, while a
// named one past the table, such as index 10 of 10 strings, throws and ends the Load.
const char* ChunkFile::CheckedTagName(uint32_t tag) {
  if (IsNamedTag(tag) && NamedTagIndex(tag) >= names_.count()) {
    throw ChunkFileFault(
        fmt::format("named tag 0x{:08X} has no name among the {} strings", tag, names_.count()));
  }
  return TagName(tag);
}

}  // namespace starvane::sound
