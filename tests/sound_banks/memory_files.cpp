/*
 * Assembles chunk files from big-endian words and byte runs, and hands them to the code under test
 * as stdio streams over memory.
 */
#include "tests/sound_banks/memory_files.h"

#include <fstream>
#include <iterator>

#include "sound/banks/big_endian.h"

namespace starvane::sound::test {

Bytes Be32(uint32_t value) {
  Bytes bytes(4);
  StoreBe32(bytes.data(), value);
  return bytes;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) {
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

Bytes ChunkBytes(uint32_t tag, const Bytes& body) {
  // The size word counts the 8 header bytes too: a 6-byte body gives 14.
  return Cat({Be32(tag), Be32(static_cast<uint32_t>(body.size() + 8)), body});
}

Bytes StringBlock(std::initializer_list<std::string_view> strings) {
  Bytes out;
  for (std::string_view s : strings) {
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
  }
  return out;
}

FileOpener MemoryFiles::Opener() {
  // The opener keeps a pointer to this object, which must outlive it.
  return [this](const std::string& name, const char* mode) -> std::FILE* {
    ++opens_;
    const auto found = files_.find(name);
    // An unknown name and an empty file both fail to open, yet the call is still counted.
    if (found == files_.end() || found->second.empty()) {
      return nullptr;
    }
    // The stream works directly on this copy, so it is kept for as long as the MemoryFiles lives.
    Bytes& buffer = open_buffers_.emplace_back(found->second);
    return fmemopen(buffer.data(), buffer.size(), mode);
  };
}

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

}  // namespace starvane::sound::test
