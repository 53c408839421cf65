// The long-jump bridge between guest jmp_bufs and host jump buffers.
#include <thread>

#include <gtest/gtest.h>

#include "translation/long_jump.h"

namespace translation {
namespace {

constexpr uint32_t kGuestJmpBuf = 0x70001000;

// A translated function that sets a jump, then runs its body, which may jump back.
void SetJumpThenRun(GuestContext& ctx, void (*body)(GuestContext&), int* results, int* count) {
  PPC_SET_JUMP(ctx);
  results[(*count)++] = static_cast<int>(ctx.r3);
  if (ctx.cr0.eq) {
    body(ctx);
  }
}

void ClobberAndJump(GuestContext& ctx) {
  ctx.r1 = 0x1234;
  ctx.f[1] = 9.0;
  ctx.msr = 0;
  GuestLongJump(kGuestJmpBuf, 7);
}

TEST(LongJump, JumpRestoresTheContextAndAnswersTheValue) {
  GuestContext ctx{};
  ctx.r3 = kGuestJmpBuf;
  ctx.r1 = 0x7000FF00;
  ctx.f[1] = 1.5;
  ctx.msr = 0x8000;
  ctx.jump_scratch = 0xCAFE;
  int results[2] = {-1, -1};
  int count = 0;
  SetJumpThenRun(ctx, &ClobberAndJump, results, &count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(results[0], 0);
  EXPECT_EQ(results[1], 7);
  EXPECT_EQ(ctx.cr0.gt, 1);
  EXPECT_EQ(ctx.r1, 0x7000FF00u);
  EXPECT_EQ(ctx.f[1], 1.5);
  EXPECT_EQ(ctx.msr, 0x8000u);
  EXPECT_EQ(ctx.jump_scratch, 0xCAFEu);
}

TEST(LongJump, ValueZeroArrivesAsOne) {
  GuestContext ctx{};
  ctx.r3 = kGuestJmpBuf;
  int results[2] = {-1, -1};
  int count = 0;
  SetJumpThenRun(
      ctx, [](GuestContext&) { GuestLongJump(kGuestJmpBuf, 0); }, results, &count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(results[1], 1);
}

TEST(LongJumpDeathTest, UnknownBufferAborts) {
  EXPECT_DEATH(GuestLongJump(0x70009990, 1), "70009990");
  // A buffer set on one thread is unknown on another.
  EXPECT_DEATH(
      {
        GuestContext ctx{};
        ctx.r3 = kGuestJmpBuf;
        int results[2];
        int count = 0;
        SetJumpThenRun(
            ctx, [](GuestContext&) {}, results, &count);
        std::thread([] { GuestLongJump(kGuestJmpBuf, 1); }).join();
      },
      "70001000");
}

}  // namespace
}  // namespace translation
