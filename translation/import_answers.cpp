/*
 * Answers console imports from the argument registers, leaving results in r3 or in guest memory.
 * Pointers and sizes use only the low 32 bits of their registers, and a zero output address skips
 * that write.
 */
#include "translation/import_answers.h"

#include <chrono>

#include "translation/guest_memory.h"

namespace translation {
namespace {

// Being unsigned and 64 bits wide, this leaves the upper half of r3 zero rather than
// sign-extended.
constexpr uint64_t kUnavailable = 0x800072AF;
// 100-ns intervals from 1601-01-01 to 1970-01-01.
constexpr int64_t kSystemTimeEpochOffset = 116'444'736'000'000'000;

uint32_t Low32(uint64_t value) {
  return static_cast<uint32_t>(value);
}

}  // namespace

void SystemLanguageOverride(GuestContext& ctx, uint8_t*) {
  ctx.r3 = 1;
}

void FixedTwoOverride(GuestContext& ctx, uint8_t*) {
  ctx.r3 = 2;
}

void SigninStateOverride(GuestContext& ctx, uint8_t*) {
  // The first test sees only the low byte, so 0xFF and 0xFFFFFFFF both give 1, while 0x100 passes
  // neither test and gives 0.
  ctx.r3 = ((ctx.r3 & 0xFF) == 0xFF || Low32(ctx.r3) == 0) ? 1 : 0;
}

void TimerFrequencyOverride(GuestContext& ctx, uint8_t*) {
  ctx.r3 = 50'000'000;
}

void ConfigSettingOverride(GuestContext& ctx, uint8_t* base) {
  const uint32_t buffer = Low32(ctx.r5);
  if (buffer != 0 && Low32(ctx.r6) >= 4) {
    const bool display_setting = Low32(ctx.r3) == 2 && Low32(ctx.r4) == 2;
    Store<uint32_t>(base, buffer, display_setting ? 0x00400100 : 0);
  }
  const uint32_t returned_size = Low32(ctx.r7);
  if (returned_size != 0) {
    // The returned size is a halfword, so two bytes are written, even when the buffer was absent
    // or too small.
    Store<uint16_t>(base, returned_size, 4);
  }
  ctx.r3 = 0;
}

void FixedZeroOverrideA(GuestContext& ctx, uint8_t*) {
  ctx.r3 = 0;
}

void FillWordsOverride(GuestContext& ctx, uint8_t* base) {
  const uint32_t destination = Low32(ctx.r3);
  if (destination == 0) {
    return;
  }
  // The byte count rounds down to whole words: 10 gives two words, and anything below 4 writes
  // nothing.
  const uint32_t words = Low32(ctx.r4) / 4;
  for (uint32_t i = 0; i < words; ++i) {
    Store<uint32_t>(base, destination + 4 * i, Low32(ctx.r5));
  }
}

void FixedZeroOverrideB(GuestContext& ctx, uint8_t*) {
  ctx.r3 = 0;
}

void UnavailableOverrideA(GuestContext& ctx, uint8_t*) {
  ctx.r3 = kUnavailable;
}

void UnavailableOverrideB(GuestContext& ctx, uint8_t*) {
  ctx.r3 = kUnavailable;
}

void SystemTimeOverride(GuestContext& ctx, uint8_t* base) {
  const uint32_t result = Low32(ctx.r3);
  if (result == 0) {
    return;
  }
  const int64_t nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
  // Dividing by 100 turns nanoseconds into 100-ns units before the epoch shift; one second after
  // 1970 becomes 116,444,736,010,000,000.
  Store<uint64_t>(base, result, static_cast<uint64_t>(nanoseconds / 100 + kSystemTimeEpochOffset));
}

}  // namespace translation
