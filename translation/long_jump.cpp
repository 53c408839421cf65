#include "translation/long_jump.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "translation/condition_fields.h"

namespace translation {
namespace {

// Made by the thread's first set-jump or long jump, destroyed when the thread exits.
// Elements of an unordered_map keep their address, so a registered buffer stays put.
std::unordered_map<uint32_t, HostJumpTarget>& JmpBufMap() {
  thread_local std::unordered_map<uint32_t, HostJumpTarget> map;
  return map;
}

}  // namespace

HostJumpTarget& JumpTargetFor(uint32_t guest_jmp_buf) {
  return JmpBufMap()[guest_jmp_buf];
}

void FinishSetJump(GuestContext& ctx, int result) {
  ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(result));
  SetCr0<int32_t>(ctx, result);
}

void GuestLongJump(uint32_t guest_jmp_buf, int value) {
  auto& map = JmpBufMap();
  auto it = map.find(guest_jmp_buf);
  if (it == map.end()) {
    std::fprintf(stderr, "long jump to guest jmp_buf %08X, which no set-jump of this thread set\n",
                 guest_jmp_buf);
    std::abort();
  }
  it->second.value = value == 0 ? 1 : value;
  std::longjmp(it->second.buffer, 1);
}

}  // namespace translation
