/*
 * Exercises a cache of loaded chunk files, keyed by name, over files held in memory. A search by
 * name comes first and either hits, giving back the same root and file objects, or misses, after
 * which a load opens the file and adds an entry. The fixture registers one tiny bank, and the
 * tests count opens and entries to tell a hit from a reload.
 */
#include <gtest/gtest.h>

#include "sound/banks/chunk_file_cache.h"
#include "tests/sound_banks/memory_files.h"

namespace starvane::sound {
namespace {

using test::Bytes;
using test::Cat;
using test::ChunkBytes;
using test::StringBlock;

Bytes TinyBank() {
  return ChunkBytes(0x53424E4B, Cat({ChunkBytes(kStringTableTag, StringBlock({"sound"})),
                                     ChunkBytes(NamedTag(0), {})}));
}

class ChunkFileCacheTest : public ::testing::Test {
 protected:
  ChunkFileCacheTest() : cache_({"header", "data"}, files_.Opener()) {
    files_.Add("game:\\audio\\primary.sbk", TinyBank());
  }

  bool Lookup(const std::string& name) {
    // LoadChunkFile takes no name: it loads the one searched for last, so the search must run
    // first.
    cache_.FindChunkFile(name);
    return cache_.found() || cache_.LoadChunkFile();
  }

  test::MemoryFiles files_;
  ChunkFileCache cache_;
};

TEST_F(ChunkFileCacheTest, ASecondLookupFindsTheEntryWithoutOpening) {
  ASSERT_TRUE(Lookup("game:\\audio\\primary.sbk"));
  Chunk* root = cache_.root();
  ChunkFile* file = cache_.file();
  // found() still reports the search, which missed; the successful load after it does not change
  // that.
  EXPECT_FALSE(cache_.found());
  cache_.FindChunkFile("game:\\audio\\primary.sbk");
  EXPECT_TRUE(cache_.found());
  EXPECT_EQ(cache_.root(), root);
  EXPECT_EQ(cache_.file(), file);
  EXPECT_EQ(files_.opens(), 1);
  EXPECT_EQ(cache_.entry_count(), 1u);
}

TEST_F(ChunkFileCacheTest, NamesDifferingInCaseAreDifferentFiles) {
  ASSERT_TRUE(Lookup("game:\\audio\\primary.sbk"));
  cache_.FindChunkFile("game:\\AUDIO\\primary.sbk");
  EXPECT_FALSE(cache_.found());
  EXPECT_EQ(cache_.root(), nullptr);
  EXPECT_FALSE(cache_.LoadChunkFile());  // no such file in memory
  EXPECT_EQ(cache_.error(), "cannot be opened");
  EXPECT_EQ(cache_.entry_count(), 1u);
}

TEST_F(ChunkFileCacheTest, AClearedCacheMissesUntilLoadedAgain) {
  ASSERT_TRUE(Lookup("game:\\audio\\primary.sbk"));
  cache_.ClearChunkFileCache();
  EXPECT_EQ(cache_.entry_count(), 0u);
  cache_.FindChunkFile("game:\\audio\\primary.sbk");
  EXPECT_FALSE(cache_.found());
  ASSERT_TRUE(cache_.LoadChunkFile());
  EXPECT_EQ(files_.opens(), 2);
}

}  // namespace
}  // namespace starvane::sound
