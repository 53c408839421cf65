/*
 * Feeds damaged chunk files, built in memory, to the chunk file cache and checks that each load
 * fails with the expected error and leaves the cache empty. An intact file of the same shape is
 * the counterpart, showing that the damage is what causes the refusals. The remaining tests cover
 * a stream that fails partway through and the length limit on cache names.
 */
#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include "sound/banks/chunk_file_cache.h"
#include "tests/sound_banks/memory_files.h"

namespace starvane::sound {
namespace {

using test::Be32;
using test::Bytes;
using test::Cat;
using test::ChunkBytes;
using test::StringBlock;

const Bytes kStrings = ChunkBytes(kStringTableTag, StringBlock({"sound", "data"}));

Bytes Root(const Bytes& body) {
  return ChunkBytes(0x53424E4B, body);
}

struct Malformed {
  const char* what;
  Bytes file;
  const char* fault;
};

// Each file is cut or garbled in one place; ASan sees any read outside the buffers.
std::vector<Malformed> MalformedFiles() {
  const Bytes data_leaf = ChunkBytes(NamedTag(1), Bytes(6, 0xAB));
  Bytes overshoot = ChunkBytes(NamedTag(0), data_leaf);
  // Byte 7 is the low byte of the big-endian size word. The container holds a 14-byte leaf, so its
  // size drops from 22 to 20 while the leaf still ends at 22.
  overshoot[7] -= 2;  // the container ends inside its child
  Bytes past_end = Root(Cat({kStrings, ChunkBytes(NamedTag(0), data_leaf)}));
  // Only bytes are cut, the size words stay: the root still claims 49 bytes where 46 are left.
  past_end.resize(past_end.size() - 3);
  return {
      {"short root header", Bytes{0x53, 0x42, 0x4E}, "less than the 8"},
      {"size below 8", Root(Cat({kStrings, Be32(NamedTag(0)), Be32(4)})), "below 8"},
      {"child overshooting its parent", Root(Cat({kStrings, overshoot})), "overshoots"},
      {"data past the end", past_end, "overshoots"},
      {"string table without its NUL",
       Root(Cat({ChunkBytes(kStringTableTag, Bytes{'s', 'o'}), ChunkBytes(NamedTag(0), {})})),
       "does not end with a NUL"},
      {"named tag without a string", Root(Cat({kStrings, ChunkBytes(NamedTag(2), {})})),
       "has no name among the 2 strings"},
      {"no data tree", Root(kStrings), "a chunk header needs 8 bytes, 0 are left"},
      {"tail too short for a chunk", Root(Cat({kStrings, ChunkBytes(NamedTag(0), Bytes{1, 2})})),
       "a chunk header needs 8 bytes, 2 are left"},
  };
}

TEST(MalformedChunkFiles, AreRejectedWithOneErrorNamingTheFault) {
  for (const Malformed& m : MalformedFiles()) {
    SCOPED_TRACE(m.what);
    test::MemoryFiles files;
    files.Add("game:\\audio\\bad.sbk", m.file);
    ChunkFileCache cache({"header", "data"}, files.Opener());
    cache.FindChunkFile("game:\\audio\\bad.sbk");
    EXPECT_FALSE(cache.LoadChunkFile());
    EXPECT_NE(cache.error().find(m.fault), std::string::npos) << cache.error();
    // A failed load must leave neither an entry nor a partly built tree behind.
    EXPECT_EQ(cache.entry_count(), 0u);
    EXPECT_EQ(cache.file(), nullptr);
    EXPECT_EQ(cache.root(), nullptr);
  }
}

TEST(MalformedChunkFiles, AWellFormedFileOfTheSameShapeLoads) {
  test::MemoryFiles files;
  files.Add("good",
            Root(Cat({kStrings, ChunkBytes(NamedTag(0), ChunkBytes(NamedTag(1), Bytes(6)))})));
  ChunkFileCache cache({"header", "data"}, files.Opener());
  cache.FindChunkFile("good");
  ASSERT_TRUE(cache.LoadChunkFile()) << cache.error();
  // The string table is the root's first child, so LastChild reaches the container. The loaded
  // size is the body's 6 bytes, without the 8 header bytes that the size word in the file counts.
  EXPECT_EQ(FirstChild(LastChild(cache.root()))->size, 6u);
}

// A file whose reads fail past a point, while seeking still reports the full size.
std::FILE* FailingFile(Bytes* bytes, size_t readable) {
  // Shared by the three callbacks and owned by the stream: the close callback deletes it, so the
  // stream has to be closed exactly once.
  struct State {
    Bytes* bytes;
    size_t readable;
    off64_t at = 0;
  };
  cookie_io_functions_t io{};
  io.read = [](void* cookie, char* buffer, size_t size) -> ssize_t {
    auto* s = static_cast<State*>(cookie);
    if (static_cast<size_t>(s->at) >= s->readable) {
      // -1 reports a read error, where 0 would mean a normal end of file.
      return -1;
    }
    const size_t n = std::min(size, s->readable - static_cast<size_t>(s->at));
    std::memcpy(buffer, s->bytes->data() + s->at, n);
    s->at += static_cast<off64_t>(n);
    return static_cast<ssize_t>(n);
  };
  io.seek = [](void* cookie, off64_t* offset, int whence) -> int {
    auto* s = static_cast<State*>(cookie);
    // Seeking from the end uses the full size, not the readable part, so a size lookup sees
    // nothing wrong.
    const off64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s->at : s->bytes->size();
    s->at = base + *offset;
    *offset = s->at;
    return 0;
  };
  io.close = [](void* cookie) -> int {
    delete static_cast<State*>(cookie);
    return 0;
  };
  return fopencookie(new State{bytes, readable}, "rb", io);
}

TEST(MalformedChunkFiles, AFailedDataReadLeavesZeros) {
  Bytes bytes = Root(Cat({kStrings, ChunkBytes(NamedTag(1), Bytes(64, 0xEE))}));
  // The first 35 of the 99 bytes, all headers and strings, read normally and just the 64 data
  // bytes fail. Their fill of 0xEE keeps file data from passing for the expected zeros.
  const size_t header_end = bytes.size() - 64;
  ChunkFile file({"header", "data"},
                 [&](const std::string&, const char*) { return FailingFile(&bytes, header_end); });
  Chunk* loaded = nullptr;
  ASSERT_TRUE(file.Load("flaky", &loaded)) << file.error();
  ChunkTree root(loaded);
  const Chunk* data = LastChild(root.get());
  ASSERT_EQ(data->size, 64u);
  EXPECT_EQ(std::count(data->data.get(), data->data.get() + 64, 0), 64);
}

TEST(MalformedChunkFiles, ACacheNameOf256BytesIsRefusedBeforeOpening) {
  test::MemoryFiles files;
  const std::string longest(255, 'n');
  const std::string too_long(256, 'n');
  files.Add(longest, Root(Cat({kStrings, ChunkBytes(NamedTag(0), {})})));
  // Both names are registered, so zero opens shows that the length was refused and not that the
  // file was missing.
  files.Add(too_long, Root(Cat({kStrings, ChunkBytes(NamedTag(0), {})})));
  ChunkFileCache cache({"header", "data"}, files.Opener());
  cache.FindChunkFile(too_long);
  EXPECT_FALSE(cache.LoadChunkFile());
  EXPECT_EQ(files.opens(), 0);
  cache.FindChunkFile(longest);
  EXPECT_TRUE(cache.LoadChunkFile());
  cache.FindChunkFile(longest);
  EXPECT_TRUE(cache.found());
}

}  // namespace
}  // namespace starvane::sound
