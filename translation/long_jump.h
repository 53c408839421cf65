// The long-jump bridge: the title's set-jump sites save the whole context and register a
// host jump buffer under the guest jmp_buf address, in a map of the calling thread; a
// guest long jump finds that buffer and jumps to it.
#pragma once

#include <csetjmp>
#include <cstdint>

#include "translation/guest_context.h"

namespace translation {

struct HostJumpTarget {
  std::jmp_buf buffer;
  int value = 0;  // what the set-jump site answers after the jump
};

// This thread's jump target for a guest jmp_buf address, made on first use.
HostJumpTarget& JumpTargetFor(uint32_t guest_jmp_buf);

// Leaves the set-jump result in r3 and cr0 (the guest code branches on cr0).
void FinishSetJump(GuestContext& ctx, int result);

// Jumps to the set-jump site of this thread that registered `guest_jmp_buf`; ends the
// process when there is none. A value of 0 arrives as 1.
[[noreturn]] void GuestLongJump(uint32_t guest_jmp_buf, int value);

}  // namespace translation

// A set-jump site, in the translated function's own frame (setjmp cannot be wrapped in a
// function that returns). The guest jmp_buf address is in r3.
#define PPC_SET_JUMP(ctx)                                              \
  do {                                                                 \
    const ::translation::GuestContext ppc_saved_context_ = (ctx);      \
    ::translation::HostJumpTarget& ppc_jump_target_ =                  \
        ::translation::JumpTargetFor(static_cast<uint32_t>((ctx).r3)); \
    if (setjmp(ppc_jump_target_.buffer) != 0) {                        \
      (ctx) = ppc_saved_context_;                                      \
      ::translation::FinishSetJump((ctx), ppc_jump_target_.value);     \
    } else {                                                           \
      ::translation::FinishSetJump((ctx), 0);                          \
    }                                                                  \
  } while (0)
