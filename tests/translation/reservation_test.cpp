// Load-and-reserve and store-conditional on the raw reservation.
#include <thread>
#include <vector>

#include "tests/translation/kit_fixture.h"
#include "translation/reservation.h"

namespace translation {
namespace {

using ReservationTest = testing::KitTest;

// The conditional store compares the word in memory with the raw value kept in ctx.reservation,
// and reports the outcome in cr0.eq.
TEST_F(ReservationTest, StoreSucceedsOnlyWhileTheWordIsUnchanged) {
  Commit(0x40000000, 0x1000);
  Store<uint32_t>(base(), 0x40000010, 0x01020304);
  GuestContext ctx{};
  // Setting the overflow bit beforehand lets the check of cr0.so show that it is carried into cr0.
  ctx.xer_so = 1;
  EXPECT_EQ(LoadAndReserve<uint32_t>(ctx, base(), 0x40000010), 0x01020304u);
  EXPECT_EQ(ctx.reservation, 0x04030201u);  // the raw bytes as they lie in memory
  StoreConditional<uint32_t>(ctx, base(), 0x40000010, 0x0A0B0C0D);
  EXPECT_EQ(Load<uint32_t>(base(), 0x40000010), 0x0A0B0C0Du);
  EXPECT_EQ(ctx.cr0.eq, 1);
  EXPECT_EQ(ctx.cr0.lt, 0);
  EXPECT_EQ(ctx.cr0.gt, 0);
  EXPECT_EQ(ctx.cr0.so, 1);

  // Another store in between makes the conditional store fail and leave memory alone.
  LoadAndReserve<uint32_t>(ctx, base(), 0x40000010);
  // The new value differs from the reserved one, which is what makes the next conditional store
  // fail.
  Store<uint32_t>(base(), 0x40000010, 0x11111111);
  StoreConditional<uint32_t>(ctx, base(), 0x40000010, 0x22222222);
  EXPECT_EQ(ctx.cr0.eq, 0);
  EXPECT_EQ(Load<uint32_t>(base(), 0x40000010), 0x11111111u);

  // The doubleword forms go through the same steps on eight bytes.
  Store<uint64_t>(base(), 0x40000020, 0x0102030405060708ull);
  EXPECT_EQ(LoadAndReserve<uint64_t>(ctx, base(), 0x40000020), 0x0102030405060708ull);
  StoreConditional<uint64_t>(ctx, base(), 0x40000020, 42);
  EXPECT_EQ(ctx.cr0.eq, 1);
  EXPECT_EQ(Load<uint64_t>(base(), 0x40000020), 42u);
}

// Both threads add 100000 to one counter, so any lost update leaves it below 200000.
TEST_F(ReservationTest, TwoThreadsIncrementingLoseNoUpdate) {
  Commit(0x40000000, 0x1000);
  constexpr uint32_t kCounter = 0x40000040;
  constexpr int kIncrements = 100000;
  // Each thread needs its own context, because the reservation and cr0 live there and the other
  // thread would overwrite them.
  auto increment = [this] {
    GuestContext ctx{};
    for (int i = 0; i < kIncrements; ++i) {
      // A failed store means the counter changed after the load, so the value must be loaded again
      // before the next try; storing the old value + 1 would drop the other thread's increment.
      do {
        const uint32_t value = LoadAndReserve<uint32_t>(ctx, base(), kCounter);
        StoreConditional<uint32_t>(ctx, base(), kCounter, value + 1);
      } while (ctx.cr0.eq == 0);
    }
  };
  std::thread a(increment);
  std::thread b(increment);
  a.join();
  b.join();
  Sync();
  EXPECT_EQ(Load<uint32_t>(base(), kCounter), 2u * kIncrements);
}

}  // namespace
}  // namespace translation
