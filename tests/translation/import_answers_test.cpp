// The console imports the program answers itself.
#include <chrono>
#include <cstring>

#include "tests/translation/kit_fixture.h"
#include "translation/guest_memory.h"
#include "translation/import_answers.h"

namespace translation {
namespace {

using ImportAnswersTest = testing::KitTest;

// Each case puts one value in r3, calls one answer directly and compares the register afterwards.
// The 5 and 1 passed to the fixed answers show that the result replaces whatever argument was
// there.
TEST_F(ImportAnswersTest, FixedAnswers) {
  struct Case {
    GuestFunction answer;
    // The sign-in cases also pin how much of the register counts: 0x12345FF answers like 0xFF, its
    // low byte, and 0xFFFFFFFF00000000 answers like user 0, its low word.
    uint64_t r3_in;
    uint64_t r3_out;
  } cases[] = {
      {&SystemLanguageOverride, 0, 1},
      {&FixedTwoOverride, 0, 2},
      {&TimerFrequencyOverride, 0, 50'000'000},
      {&FixedZeroOverrideA, 5, 0},
      {&FixedZeroOverrideB, 5, 0},
      {&UnavailableOverrideA, 1, 0x800072AF},
      {&UnavailableOverrideB, 1, 0x800072AF},
      // Sign-in state: user 0 and "any user" are signed in, nobody else.
      {&SigninStateOverride, 0, 1},
      {&SigninStateOverride, 0xFF, 1},
      {&SigninStateOverride, 0x12345FF, 1},
      {&SigninStateOverride, 0xFFFFFFFF00000000ull, 1},
      {&SigninStateOverride, 1, 0},
      {&SigninStateOverride, 2, 0},
      {&SigninStateOverride, 3, 0},
  };
  for (const Case& c : cases) {
    GuestContext ctx{};
    ctx.r3 = c.r3_in;
    c.answer(ctx, base());
    EXPECT_EQ(ctx.r3, c.r3_out) << std::hex << c.r3_in;
  }
}

// Every case answers 0 in r3, even when the buffer is too small, so only the two memory cells tell
// the outcomes apart.
TEST_F(ImportAnswersTest, ConfigSettingWritesTheWordAndTheSize) {
  Commit(0x40000000, 0x1000);
  struct Case {
    uint32_t category, setting, buffer_size;
    // Without a size address r7 is 0 and the size cell must keep its 0xEEEE, while the word is
    // still written.
    bool with_size_address;
    uint32_t word;  // what the buffer holds afterwards (it starts as 0xEEEEEEEE)
    uint16_t size;  // what the size holds afterwards (it starts as 0xEEEE)
  } cases[] = {
      {2, 2, 4, true, 0x00400100, 4},
      {2, 3, 4, true, 0, 4},
      {1, 2, 8, false, 0, 0xEEEE},
      {2, 2, 2, true, 0xEEEEEEEE, 4},  // too small for the word; the size is still written
  };
  for (const Case& c : cases) {
    // Both cells are refilled for each case, or a value left by the previous one could pass for a
    // fresh write.
    Store<uint32_t>(base(), 0x40000100, 0xEEEEEEEE);
    Store<uint16_t>(base(), 0x40000200, 0xEEEE);
    GuestContext ctx{};
    ctx.r3 = c.category;
    ctx.r4 = c.setting;
    ctx.r5 = 0x40000100;
    ctx.r6 = c.buffer_size;
    ctx.r7 = c.with_size_address ? 0x40000200 : 0;
    ConfigSettingOverride(ctx, base());
    EXPECT_EQ(ctx.r3, 0u);
    EXPECT_EQ(Load<uint32_t>(base(), 0x40000100), c.word) << c.category << "/" << c.setting;
    EXPECT_EQ(Load<uint16_t>(base(), 0x40000200), c.size) << c.category << "/" << c.setting;
  }
  // r5 and r7 stay 0 from the initialisation, so both the buffer and the size address are null
  // here.
  GuestContext null_buffer{};
  null_buffer.r3 = 2;
  null_buffer.r4 = 2;
  null_buffer.r6 = 4;
  ConfigSettingOverride(null_buffer, base());  // writes nothing, touches no page
  EXPECT_EQ(null_buffer.r3, 0u);
}

// The length counts bytes and is rounded down to whole words: 6 bytes fill one word and 3 bytes
// fill none.
TEST_F(ImportAnswersTest, FillWordsWritesWholeWordsOnly) {
  Commit(0x40000000, 0x1000);
  struct Case {
    uint32_t length;
    uint32_t words;
  } cases[] = {{6, 1}, {3, 0}, {16, 4}, {0, 0}};
  for (const Case& c : cases) {
    // The cleared 64 bytes start 16 bytes before the destination, so they cover the word in front
    // of it as well as all the words checked behind it.
    std::memset(GuestAddress(base(), 0x40000000), 0, 64);
    GuestContext ctx{};
    ctx.r3 = 0x40000010;
    ctx.r4 = c.length;
    ctx.r5 = 0xFFFFFFFF11223344ull;  // only the low word is the pattern
    FillWordsOverride(ctx, base());
    EXPECT_EQ(ctx.r3, 0x40000010u);
    // Six words are read although the longest case fills four, so a fill that runs past its end
    // shows up as a nonzero word.
    for (uint32_t i = 0; i < 6; ++i) {
      EXPECT_EQ(Load<uint32_t>(base(), 0x40000010 + 4 * i), i < c.words ? 0x11223344u : 0u)
          << c.length << " word " << i;
    }
    // This is the word just before the destination, which a fill must leave alone.
    EXPECT_EQ(Load<uint32_t>(base(), 0x4000000C), 0u);
  }
  GuestContext null_destination{};
  null_destination.r4 = 16;
  FillWordsOverride(null_destination, base());  // writes nothing, touches no page
}

// The exact time cannot be known, so the written value must lie between two clock readings taken
// around the call.
TEST_F(ImportAnswersTest, SystemTimeIsBigEndianFileTime) {
  Commit(0x40000000, 0x1000);
  // A file time counts units of 100 ns from 1601, so the Unix time in nanoseconds is divided by
  // 100 and the distance from 1601 to 1970 is added.
  auto file_time_now = [] {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
                   .count() /
               100 +
           116'444'736'000'000'000;
  };
  GuestContext ctx{};
  ctx.r3 = 0x40000008;
  const int64_t before = file_time_now();
  SystemTimeOverride(ctx, base());
  const int64_t after = file_time_now();
  // The value is put together from single bytes instead of through Load, so the check of the byte
  // order does not rest on the kit's own swapping.
  const uint8_t* bytes = GuestAddress(base(), 0x40000008);
  int64_t written = 0;
  for (int i = 0; i < 8; ++i) {
    written = (written << 8) | bytes[i];  // most significant byte first
  }
  EXPECT_GE(written, before);
  EXPECT_LE(written, after);
  EXPECT_EQ(ctx.r3, 0x40000008u);
}

// Guest memory writes of the answers go through the address rule like every other access.
TEST_F(ImportAnswersTest, WritesAboveTheHighRegionStartAreShifted) {
  Commit(0xE0000000, 0x1000);
  GuestContext ctx{};
  ctx.r3 = 0xE0000000;
  ctx.r4 = 4;
  ctx.r5 = 0xA1B2C3D4;
  FillWordsOverride(ctx, base());
  const uint8_t expected[] = {0xA1, 0xB2, 0xC3, 0xD4};
  // Guest address 0xE0000000 lies 0x1000 further on in host memory, so the raw comparison uses
  // base + 0xE0001000.
  EXPECT_EQ(std::memcmp(base() + 0xE0001000ull, expected, 4), 0);

  ctx.r3 = 2;
  ctx.r4 = 2;
  ctx.r5 = 0xE0000010;
  ctx.r6 = 4;
  ctx.r7 = 0xE0000020;
  ConfigSettingOverride(ctx, base());
  EXPECT_EQ(Load<uint32_t>(base(), 0xE0000010), 0x00400100u);
  EXPECT_EQ(Load<uint16_t>(base(), 0xE0000020), 4);
  // 0x00400100 lies in memory as 00 40 01 00, so the second raw byte at the shifted address is
  // 0x40.
  EXPECT_EQ(base()[0xE0001010ull + 1], 0x40);
}

}  // namespace
}  // namespace translation
