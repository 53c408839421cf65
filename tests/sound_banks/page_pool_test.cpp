/*
 * Pins the exact limits of two containers behind the sound banks: a pool that serves blocks from
 * 4096-byte pages without reusing freed space, and an array whose capacity moves in steps. The
 * checks read the bookkeeping fields directly as well as the returned pointers, so a change to
 * rounding, limits or growth shows up here.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "sound/banks/grow_array.h"
#include "sound/banks/page_pool.h"

namespace starvane::sound {
namespace {

TEST(PagePool, ServesUpToTheLastByteOfAPage) {
  PagePool pool;
  PoolPage& first = *pool.pages[0];
  ASSERT_NE(PoolAlloc(pool, 4092), nullptr);
  EXPECT_EQ(first.used, 4092u);
  void* tail = PoolAlloc(pool, 3);  // 4092 + 3 <= 4095
  // The 3 bytes are rounded up to 4 in the page, but the fit is judged on the unrounded 3; a 4
  // would miss the limit of 4095.
  EXPECT_EQ(tail, first.bytes + 4092);
  EXPECT_EQ(first.used, 4096u);
  EXPECT_EQ(pool.pages.count, 1u);
  ASSERT_NE(PoolAlloc(pool, 1), nullptr);  // nothing fits any more: a new page
  EXPECT_EQ(pool.pages.count, 2u);

  PagePool fresh;
  EXPECT_EQ(PoolAlloc(fresh, 4095), fresh.pages[0]->bytes);
}

TEST(PagePool, ABlockOfAWholePageIsNullAndLeavesOneEmptyPage) {
  PagePool pool;
  // 4096 exceeds the limit even on an empty page, so the pool adds one page, then gives up instead
  // of adding more.
  EXPECT_EQ(PoolAlloc(pool, 4096), nullptr);
  ASSERT_EQ(pool.pages.count, 2u);
  EXPECT_EQ(pool.pages[1]->used, 0u);
  EXPECT_EQ(PoolAlloc(pool, 8), pool.pages[1]->bytes);  // the empty page serves the next
}

TEST(PagePool, FreeOnlyCountsAndFindsThePageByItsBytes) {
  PagePool pool;
  PoolPage& page = *pool.pages[0];
  void* blocks[10];
  for (void*& block : blocks) {
    block = PoolAlloc(pool, 6);  // rounded up to 8
  }
  EXPECT_EQ(page.live, 10u);
  for (void* block : blocks) {
    PoolFree(pool, block);
  }
  EXPECT_EQ(page.live, 0u);
  EXPECT_EQ(page.used, 80u);
  EXPECT_EQ(PoolAlloc(pool, 4), page.bytes + 80);  // freed space is not handed out again

  struct Case {
    size_t offset;
    uint32_t live_after;
  };
  // A page owns offsets 0 to 4095. Offset 4096 is one past its end, so the free finds no page and
  // live stays 1.
  for (const Case c : {Case{0, 0}, Case{4095, 0}, Case{4096, 1}}) {
    page.live = 1;
    PoolFree(pool, page.bytes + c.offset);
    EXPECT_EQ(page.live, c.live_after) << "offset " << c.offset;
  }
}

TEST(PagePool, AlignedBlocksStartAtTheirAlignment) {
  PagePool pool;
  PoolAlloc(pool, 4);
  void* object = PoolAlloc(pool, 24, 8);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(object) % 8, 0u);
  // The 4 bytes in use are padded to 8, and 24 more make 32.
  EXPECT_EQ(pool.pages[0]->used, 32u);
}

TEST(GrowArray, ReallocatesOnlyWhenCountOverStepChanges) {
  struct Case {
    uint32_t step, from, to, capacity_after;
    bool new_block;
  };
  // Capacity is (count / step + 1) * step. With step 4, counts 5 and 7 both give 8, so the block
  // stays, while 8 gives 12 and a new block. With step 1 any change of count reallocates,
  // shrinking included.
  for (const Case c : {Case{1, 5, 4, 5, true}, Case{4, 5, 7, 8, false}, Case{4, 7, 8, 12, true},
                       Case{4, 3, 4, 8, true}, Case{4, 4, 7, 8, false}}) {
    GrowArray<uint32_t> array(c.step);
    GrowArraySetSize(array, c.from);
    for (uint32_t i = 0; i < c.from; ++i) {
      array[i] = 100 + i;
    }
    const uint32_t* before = array.data;
    GrowArraySetSize(array, c.to);
    SCOPED_TRACE(::testing::Message() << "step " << c.step << ": " << c.from << " -> " << c.to);
    EXPECT_EQ(array.count, c.to);
    EXPECT_EQ(array.capacity(), c.capacity_after);
    EXPECT_EQ(array.data != before, c.new_block);
    // A kept block leaves the elements past the old count as they were.
    for (uint32_t i = 0; i < (c.new_block ? c.to : std::min(c.from, c.to)); ++i) {
      EXPECT_EQ(array[i], i < c.from ? 100 + i : 0u) << "element " << i;
    }
  }
}

TEST(GrowArray, ResizeToZeroReleasesAndRegrowsZeroed) {
  GrowArray<uint32_t> array;
  GrowArraySetSize(array, 2);
  array[0] = array[1] = 7;
  GrowArraySetSize(array, 0);
  EXPECT_EQ(array.data, nullptr);
  GrowArraySetSize(array, 3);
  ASSERT_NE(array.data, nullptr);
  // Old 7s showing through would make the sum non-zero.
  EXPECT_EQ(array[0] + array[1] + array[2], 0u);
}

TEST(GrowArray, ImpossibleCapacityThrowsBadAlloc) {
  GrowArray<uint32_t> array;
  // 0x40000000 elements of 4 bytes come to 2^32 bytes, one more than a 32-bit byte count can hold.
  // The throw must leave the array as it was.
  EXPECT_THROW(GrowArraySetSize(array, 0x3FFFFFFF), std::bad_alloc);  // capacity 0x40000000
  EXPECT_EQ(array.count, 0u);
}

TEST(GrowArray, Push16ReturnsTheNewIndex) {
  GrowArray<int16_t> list;
  const int16_t values[] = {5, -1, 9, 12};
  EXPECT_EQ(GrowArrayPush16(list, &values[0]), 0u);
  EXPECT_EQ(list.count, 1u);
  GrowArrayPush16(list, &values[1]);
  GrowArrayPush16(list, &values[2]);
  // The result is the index of the value, not the new count: the fourth push returns 3.
  EXPECT_EQ(GrowArrayPush16(list, &values[3]), 3u);
  EXPECT_EQ(std::vector<int16_t>(list.begin(), list.end()), (std::vector<int16_t>{5, -1, 9, 12}));
}

}  // namespace
}  // namespace starvane::sound
