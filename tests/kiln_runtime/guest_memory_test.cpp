// The guest address space and the guest stacks in it.
#include <gtest/gtest.h>

#include "kiln/runtime/guest_memory.h"
#include "kiln/runtime/guest_stacks.h"

namespace kiln::runtime {
namespace {

// Checks which guest ranges can be committed and how guest addresses map to host memory, then how
// stacks are laid out on top of that. Guest addresses from 0xE0000000 up sit 0x1000 further on in
// the host range, so 0xE000000C is found at base offset 0xE000100C. The stack tests build an arena
// over such memory and check sizes, spacing, reuse and the guard page below a stack.
TEST(GuestMemory, CommitsRangesOnBothSidesOfTheShift) {
  auto memory = GuestMemory::Create();
  ASSERT_NE(memory, nullptr);
  // One range across 0xE0000000 is two host ranges, 0x1000 apart.
  ASSERT_TRUE(memory->Commit(0xDFFFFFF0, 0x20));
  EXPECT_EQ(*memory->HostAddress(0xDFFFFFFC), 0);
  EXPECT_EQ(*memory->HostAddress(0xE000000C), 0);
  *memory->HostAddress(0xDFFFFFFC) = 1;
  *memory->HostAddress(0xE000000C) = 2;
  EXPECT_EQ(memory->base()[0xE000100Cull], 2);

  EXPECT_FALSE(memory->Commit(0x40000000, 0));
  EXPECT_FALSE(memory->Commit(0xFFFFF000, 0x2000));  // runs past the 4 GB
  EXPECT_TRUE(memory->Commit(0xFFFFF000, 0x1000));
}

TEST(GuestStacks, StacksSitAboveGuardPagesAndAreReused) {
  auto memory = GuestMemory::Create();
  GuestStackArena arena(*memory);
  // 0x3001 is rounded up to whole 0x1000 pages, giving 0x4000, so the later request for 0x4000 can
  // reuse this stack.
  auto a = arena.Allocate(0x3001);
  auto b = arena.Allocate(0x4000);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->size, 0x4000u);
  EXPECT_EQ(a->base, GuestStackArena::kRangeBegin + GuestStackArena::kGuardSize);
  EXPECT_EQ(b->base, a->top() + GuestStackArena::kGuardSize);

  *memory->HostAddress(a->base) = 7;
  arena.Free(*a);
  auto reused = arena.Allocate(0x4000);
  ASSERT_TRUE(reused);
  EXPECT_EQ(reused->base, a->base);
  EXPECT_EQ(*memory->HostAddress(reused->base), 0);  // a reused stack starts zeroed

  EXPECT_FALSE(arena.Allocate(0));
  // The full range cannot hold a stack of its own size, since a guard page must fit too.
  EXPECT_FALSE(arena.Allocate(GuestStackArena::kRangeEnd - GuestStackArena::kRangeBegin));
}

TEST(GuestStacksDeathTest, GuardPageIsNotCommitted) {
  auto memory = GuestMemory::Create();
  GuestStackArena arena(*memory);
  auto stack = arena.Allocate(0x1000);
  ASSERT_TRUE(stack);
  // The byte just below the base is the last one of the guard page. The volatile access keeps the
  // compiler from dropping the write, and the crash happens in a child process.
  EXPECT_DEATH(*static_cast<volatile uint8_t*>(memory->HostAddress(stack->base - 1)) = 1, "");
}

}  // namespace
}  // namespace kiln::runtime
