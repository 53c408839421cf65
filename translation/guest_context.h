// The register file of one guest thread, as every translated function receives it. Its
// layout is shared with the runtime, so every offset is pinned below.
#pragma once

#include <cstddef>
#include <cstdint>

namespace translation {

// One condition field: four flag bytes, each 0 or 1.
struct GuestConditionField {
  uint8_t lt;
  uint8_t gt;
  uint8_t eq;
  uint8_t so;
};

// A vector register: the 16 guest bytes in fully reversed order, so the 32-bit lanes are
// host-order words with guest element 0 in the highest lane.
union alignas(16) GuestVector {
  uint8_t u8[16];
  uint16_t u16[8];
  uint32_t u32[4];
  uint64_t u64[2];
  float f32[4];
};

struct alignas(16) GuestContext {
  uint64_t r3;  // first integer argument and integer result
  uint64_t r0;
  uint64_t r1;  // guest stack pointer, always written as a 32-bit value
  uint64_t r2;
  uint64_t r4;
  uint64_t r5;
  uint64_t r6;
  uint64_t r7;
  uint64_t r8;
  uint64_t r9;
  uint64_t r10;
  uint64_t r11;
  uint64_t r12;
  uint64_t r13;  // per-thread pointer, set up by the runtime
  uint64_t r14;
  uint64_t r15;
  uint64_t r16;
  uint64_t r17;
  uint64_t r18;
  uint64_t r19;
  uint64_t r20;
  uint64_t r21;
  uint64_t r22;
  uint64_t r23;
  uint64_t r24;
  uint64_t r25;
  uint64_t r26;
  uint64_t r27;
  uint64_t r28;
  uint64_t r29;
  uint64_t r30;
  uint64_t r31;
  uint64_t lr;   // guest return address of the current call
  uint64_t ctr;  // target of an indirect call
  uint8_t xer_so;
  uint8_t xer_ov;
  uint8_t xer_ca;
  uint8_t reserved_113[5];
  uint64_t reservation;  // raw (unswapped) bits of the last load-and-reserve
  uint32_t msr;          // only bits 0x8020 ever change
  GuestConditionField cr0;
  GuestConditionField cr1;
  GuestConditionField cr2;
  GuestConditionField cr3;
  GuestConditionField cr4;
  GuestConditionField cr5;
  GuestConditionField cr6;
  GuestConditionField cr7;
  uint32_t fpscr;            // held as an x86 MXCSR image
  uint32_t jump_scratch;     // only saved and restored by the long-jump bridge
  uint32_t indirect_target;  // guest address last handed to the indirect-call resolver
  double f[32];              // f1 is the first float argument and the float result
  GuestVector v[128];
};

static_assert(offsetof(GuestContext, r3) == 0x000);
static_assert(offsetof(GuestContext, r0) == 0x008);
static_assert(offsetof(GuestContext, r1) == 0x010);
static_assert(offsetof(GuestContext, r2) == 0x018);
static_assert(offsetof(GuestContext, r4) == 0x020);
static_assert(offsetof(GuestContext, r10) == 0x050);
static_assert(offsetof(GuestContext, r11) == 0x058);
static_assert(offsetof(GuestContext, r12) == 0x060);
static_assert(offsetof(GuestContext, r13) == 0x068);
static_assert(offsetof(GuestContext, r14) == 0x070);
static_assert(offsetof(GuestContext, r31) == 0x0F8);
static_assert(offsetof(GuestContext, lr) == 0x100);
static_assert(offsetof(GuestContext, ctr) == 0x108);
static_assert(offsetof(GuestContext, xer_so) == 0x110);
static_assert(offsetof(GuestContext, xer_ov) == 0x111);
static_assert(offsetof(GuestContext, xer_ca) == 0x112);
static_assert(offsetof(GuestContext, reservation) == 0x118);
static_assert(offsetof(GuestContext, msr) == 0x120);
static_assert(offsetof(GuestContext, cr0) == 0x124);
static_assert(offsetof(GuestContext, cr6) == 0x13C);
static_assert(offsetof(GuestContext, cr7) == 0x140);
static_assert(offsetof(GuestContext, fpscr) == 0x144);
static_assert(offsetof(GuestContext, jump_scratch) == 0x148);
static_assert(offsetof(GuestContext, indirect_target) == 0x14C);
static_assert(offsetof(GuestContext, f) == 0x150);
static_assert(offsetof(GuestContext, f[1]) == 0x158);
static_assert(offsetof(GuestContext, f[31]) == 0x248);
static_assert(offsetof(GuestContext, v) == 0x250);
static_assert(offsetof(GuestContext, v[127]) == 0xA40);
static_assert(sizeof(GuestContext) == 0xA50);

// The machine-state bits translated code may change.
inline constexpr uint32_t kMsrExternalInterrupts = 0x8000;
inline constexpr uint32_t kMsrWritableBits = 0x8020;

// The shape of every translated function: the calling thread's context and the host
// address of the start of the guest address space. Arguments and results travel in the
// context.
using GuestFunction = void (*)(GuestContext& ctx, uint8_t* base);

}  // namespace translation
