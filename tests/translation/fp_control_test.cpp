// Floating-point control through the MXCSR image.
#include <xmmintrin.h>

#include <gtest/gtest.h>

#include "translation/fp_control.h"

namespace translation {
namespace {

class FpControlTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = _mm_getcsr(); }
  void TearDown() override { _mm_setcsr(saved_); }

 private:
  uint32_t saved_ = 0;
};

double OneThird() {
  volatile double one = 1.0;
  volatile double three = 3.0;
  return one / three;
}

TEST_F(FpControlTest, GuestRoundingModesMapToMxcsr) {
  struct Case {
    uint32_t guest_mode;
    uint32_t mxcsr_rounding;
  } cases[] = {{0, 0x0000}, {1, 0x6000}, {2, 0x4000}, {3, 0x2000}};
  const double nearest = OneThird();
  for (const Case& c : cases) {
    GuestContext ctx{};
    ctx.fpscr = 0x1F80 | 0x8000;               // flush-to-zero survives a mode change
    SetRoundingMode(ctx, c.guest_mode | 0xC);  // only the low two bits count
    EXPECT_EQ(_mm_getcsr() & 0x7F80, c.mxcsr_rounding | 0x1F80) << c.guest_mode;
    EXPECT_EQ(ctx.fpscr & 0x8000, 0x8000u);
    // Toward +infinity rounds 1/3 up; the other modes land on the nearest double below.
    EXPECT_EQ(OneThird() > nearest, c.guest_mode == 2) << c.guest_mode;
    EXPECT_EQ(ReadRoundingMode(ctx), c.guest_mode);
    EXPECT_EQ(ctx.fpscr, _mm_getcsr());
  }
}

TEST_F(FpControlTest, FlushModesAreClearedAndOnlyThenReloaded) {
  GuestContext ctx{};
  _mm_setcsr(0x5F80);  // round up, as a previous function left it
  ctx.fpscr = 0x1F80;
  EnsureFlushModesOff(ctx);
  EXPECT_EQ(_mm_getcsr() & 0x7FC0, 0x5F80u);  // untouched: the image asked for nothing

  ctx.fpscr = 0x8040 | 0x2000 | 0x0A00 | 0x0001;  // both flush modes, round down, status
  EnsureFlushModesOff(ctx);
  EXPECT_EQ(ctx.fpscr, 0x2000u | 0x1F80 | 0x0001);
  EXPECT_EQ(_mm_getcsr() & ~0x3Fu, 0x3F80u);
}

}  // namespace
}  // namespace translation
