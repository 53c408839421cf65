// Word loads and stores through the GPU register block reach the register file, in host
// order, and leave guest memory alone; the addresses around the block stay memory.
#include <cstring>

#include "tests/translation/kit_fixture.h"
#include "translation/gpu_registers.h"
#include "translation/guest_memory.h"

namespace translation {
namespace {

using GpuRegistersTest = testing::KitTest;

TEST_F(GpuRegistersTest, WordsThroughTheBlockReachTheRegistersInHostOrder) {
  // Backed by memory here, so an access that wrongly went there would show.
  Commit(kGpuRegisterBlockBase - 0x1000, kGpuRegisterBlockSize + 0x2000);
  MMIOHandler* gpu = MMIOHandler::global_handler();
  struct Case {
    uint32_t address;
    uint32_t value;
  } cases[] = {
      {kGpuRegisterBlockBase, 0x11223344},
      {kGpuRegisterBlockBase + 0x2A10, 0xCAFEF00D},
      {kGpuRegisterBlockBase + kGpuRegisterBlockSize - 4, 0x0000FFFF},  // the last register
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    Store<uint32_t>(base(), c.address, c.value);
    uint32_t held = 0;
    gpu->CheckLoad(c.address, &held);
    EXPECT_EQ(held, c.value) << "no byte swap";
    EXPECT_EQ(Load<uint32_t>(base(), c.address), c.value);
    uint32_t memory = 0;
    std::memcpy(&memory, GuestAddress(base(), c.address), 4);
    EXPECT_EQ(memory, 0u) << "memory under the block untouched";

    gpu->CheckStore(c.address, 0x80000001);
    EXPECT_EQ(Load<int32_t>(base(), c.address), static_cast<int32_t>(0x80000001));
  }

  // Just outside the block: ordinary big-endian memory.
  for (uint32_t address :
       {kGpuRegisterBlockBase - 4, kGpuRegisterBlockBase + kGpuRegisterBlockSize}) {
    SCOPED_TRACE(address);
    Store<uint32_t>(base(), address, 0x01020304);
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04};
    EXPECT_EQ(std::memcmp(GuestAddress(base(), address), bytes, 4), 0);
    EXPECT_EQ(Load<uint32_t>(base(), address), 0x01020304u);
  }
}

}  // namespace
}  // namespace translation
