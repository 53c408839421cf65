// Chunk files built byte by byte and served from memory through a counting file opener.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "sound/banks/file_stream.h"

namespace starvane::sound::test {

using Bytes = std::vector<uint8_t>;

Bytes Be32(uint32_t value);
Bytes Cat(std::initializer_list<Bytes> parts);
// A chunk with a correct size word around `body`.
Bytes ChunkBytes(uint32_t tag, const Bytes& body);
// NUL-terminated strings back to back.
Bytes StringBlock(std::initializer_list<std::string_view> strings);
// A file's bytes from the disk; none where it cannot be read.
Bytes ReadFile(const std::filesystem::path& path);

class MemoryFiles {
 public:
  void Add(const std::string& name, Bytes bytes) { files_[name] = std::move(bytes); }
  // Opens a named file for reading from memory; counts every call.
  FileOpener Opener();
  int opens() const { return opens_; }

 private:
  std::map<std::string, Bytes> files_;
  std::list<Bytes> open_buffers_;
  int opens_ = 0;
};

}  // namespace starvane::sound::test
