/*
 * Tests the chunk trees that bank files are read into and written from: building them by hand,
 * merging their strings, loading them from memory and saving them to disk. In a file a chunk is an
 * 8-byte header and a payload of either raw bytes or further chunks. ChunkFile tells the two apart
 * with the names in the file's own string table, while FileStream needs no such table. The
 * round-trip test ties both directions together by comparing bytes.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "sound/banks/chunk.h"
#include "sound/banks/file_stream.h"
#include "sound/banks/string_table.h"
#include "tests/sound_banks/memory_files.h"

namespace starvane::sound {
namespace {

using test::Be32;
using test::Bytes;
using test::Cat;
using test::ChunkBytes;
using test::ReadFile;
using test::StringBlock;

// A chunk whose tag names one of these strings holds raw bytes; the other named chunks are
// containers.
const ChunkDataNames kNames{"header", "data"};

std::filesystem::path OutputPath(const char* name) {
  std::filesystem::create_directories(STARVANE_TEST_OUTPUT_DIR);
  return std::filesystem::path(STARVANE_TEST_OUTPUT_DIR) / name;
}

TEST(ChunkTree, TotalSizeCountsHeadersDataAndChildren) {
  ChunkTree empty(CreateChunk(nullptr));
  EXPECT_EQ(empty->tag, kUnsetChunkTag);
  EXPECT_EQ(GetChunkTotalSize(empty.get()), 8u);

  ChunkTree parent(CreateChunk(nullptr));
  const uint8_t four[4] = {1, 2, 3, 4};
  SetChunkData(parent.get(), four, 4);
  Chunk* small = CreateChunk(parent.get());
  Chunk* large = CreateChunk(parent.get());
  const uint8_t twelve[12] = {};
  SetChunkData(large, twelve, 12);
  AppendChildChunk(parent.get(), small);
  AppendChildChunk(parent.get(), large);
  EXPECT_EQ(GetChunkTotalSize(parent.get()), 40u);  // 8 + 4 + 8 + 20
  EXPECT_EQ(FirstChild(parent.get()), small);
  EXPECT_EQ(LastChild(parent.get()), large);
  EXPECT_EQ(parent->childCount, 2u);

  ClearChunkList(parent.get());  // the links go, the children are the caller's
  EXPECT_EQ(parent->childCount, 0u);
  // children points at a head link that carries no child of its own, so an empty list is a head
  // whose next is null.
  EXPECT_EQ(parent->children->next, nullptr);
  // Once unlinked, the two are out of the parent's reach and have to be deleted by hand.
  DeleteChunk(small);
  DeleteChunk(large);
}

TEST(ChunkTree, ChunkListNextThrowsOnAMissingChild) {
  ChunkTree chunk(CreateChunk(nullptr));
  // The argument is the address of a next field: the head's gives the first link, and a null one
  // throws instead of answering null.
  EXPECT_THROW(ChunkListNext(&chunk->children->next), ChunkListError);
  AppendChildChunk(chunk.get(), CreateChunk(chunk.get()));
  ChunkLink* first = ChunkListNext(&chunk->children->next);
  EXPECT_EQ(first->child, FirstChild(chunk.get()));
  EXPECT_THROW(ChunkListNext(&first->next), ChunkListError);
}

TEST(StringTable, EqualStringsAreMerged) {
  StringTable table;
  const Bytes block = StringBlock({"a", "b", "a"});
  InternStringBlock(table, block.data(), static_cast<uint32_t>(block.size()));
  EXPECT_EQ(table.count(), 2u);
  // Each one-letter string takes 2 bytes with its terminator, and the second "a" adds nothing: 2 +
  // 2 = 4.
  EXPECT_EQ(table.totalBytes, 4u);
  EXPECT_EQ(InternString(table, "a"), 0u);
  EXPECT_EQ(InternString(table, "b"), 1u);
  EXPECT_EQ(InternString(table, "A"), 2u);  // case-sensitive
  EXPECT_STREQ(GetTableString(table, 2), "A");
}

// A chunk file: root, string table, and a data tree whose named containers hold a header
// and a data chunk, plus a container of size 8.
Bytes SampleChunkFile() {
  // NamedTag(n) refers to string n here: 0 sound, 1 header, 2 data, 3 x. The strings take 6 + 7 +
  // 5 + 2 = 20 bytes, which with the chunk header makes the 28 that the dump check looks for.
  const Bytes strings = ChunkBytes(kStringTableTag, StringBlock({"sound", "header", "data", "x"}));
  // The 5-byte header payload puts the chunk after it at an odd offset, so a reader that aligned
  // or padded chunks would lose its place.
  const Bytes tree = ChunkBytes(
      NamedTag(0), Cat({ChunkBytes(NamedTag(1), Bytes{1, 2, 3, 4, 5}),
                        ChunkBytes(NamedTag(3), Cat({ChunkBytes(NamedTag(2), Be32(0xCAFEF00D))})),
                        ChunkBytes(NamedTag(3), {})}));
  // The table comes before the tree because its strings decide which tags of the tree are leaves.
  return ChunkBytes(0x53424E4B, Cat({strings, tree}));
}

TEST(ChunkFile, ReadsTheTreeAndRewritesTheSameBytes) {
  test::MemoryFiles files;
  const Bytes original = SampleChunkFile();
  files.Add("bank", original);
  ChunkFile file(kNames, files.Opener());
  Chunk* loaded = nullptr;
  ASSERT_TRUE(file.Load("bank", &loaded)) << file.error();
  ChunkTree root(loaded);
  EXPECT_EQ(root->tag, 0x53424E4Bu);
  ASSERT_EQ(root->childCount, 2u);
  const Chunk* tree = LastChild(root.get());
  ASSERT_EQ(tree->childCount, 3u);
  const Chunk* header = FirstChild(tree);
  // size counts the payload alone, 5, whereas the dump below prints the total with the header, 13.
  EXPECT_EQ(header->size, 5u);
  const Chunk* empty = LastChild(tree);
  EXPECT_EQ(empty->childCount, 0u);
  EXPECT_EQ(empty->data, nullptr);
  EXPECT_STREQ(file.TagName(tree->tag), "sound");

  const std::filesystem::path path = OutputPath("rewrite.sbk");
  // A fresh object that has loaded nothing, so the bytes it writes come from the tree alone.
  ChunkFile writer(kNames);
  ASSERT_TRUE(writer.SaveChunkTree(path.string(), root.get())) << writer.error();
  EXPECT_EQ(ReadFile(path), original);

  std::string dump;
  file.Dump(root.get(), 0, &dump);
  EXPECT_NE(dump.find("\n   SRTS 28\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\n      header 13\n"), std::string::npos) << dump;
}

TEST(FileStream, ReadsPlainTreesWithDataChunks) {
  test::MemoryFiles files;
  const Bytes original =
      ChunkBytes(0x524F4F54, Cat({ChunkBytes(kPlainDataTag, Bytes{9, 8, 7}),
                                  ChunkBytes(0x4C495354, ChunkBytes(kPlainDataTag, {}))}));
  files.Add("plain", original);
  FileStream stream(files.Opener());
  Chunk* loaded = nullptr;
  ASSERT_TRUE(stream.Load("plain", &loaded)) << stream.error();
  ChunkTree root(loaded);
  EXPECT_EQ(FirstChild(root.get())->size, 3u);
  // 8 for the root, 8 + 3 for the first chunk and 8 + 8 for the container with an empty data
  // chunk: 35 bytes.
  EXPECT_EQ(GetChunkTotalSize(root.get()), original.size());
}

TEST(FileStream, SaveReportsAFileThatCannotBeWritten) {
  ChunkTree root(CreateChunk(nullptr));
  FileStream stream;
  // On Linux /proc/version is a file, so no path beneath it can be opened, whatever rights the
  // test runs with.
  EXPECT_FALSE(stream.SaveChunkTree("/proc/version/not-a-folder/bank.sbk", root.get()));
  EXPECT_NE(stream.error().find("cannot be opened for writing"), std::string::npos);
  EXPECT_FALSE(stream.SaveChunkTree("/dev/full", root.get()));  // fails at the flush
  EXPECT_NE(stream.error().find("cannot be"), std::string::npos);
}

TEST(FileStream, ASecondOpenClosesTheFirstFile) {
  test::MemoryFiles files;
  files.Add("one", Bytes{1});
  files.Add("two", Bytes{2, 2});
  FileStream stream(files.Opener());
  ASSERT_TRUE(stream.OpenFileStream("one"));
  ASSERT_TRUE(stream.OpenFileStream("two"));  // ASan reports the first FILE if it leaks
  // The files differ in length, so a count of 2 also shows that the second one is being read.
  EXPECT_EQ(stream.BytesLeft(), 2u);
}

}  // namespace
}  // namespace starvane::sound
