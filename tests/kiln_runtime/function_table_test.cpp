// Checking the function table and filling the indirect-call lookup region.
#include <cstring>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kiln/runtime/function_table.h"
#include "translation/image_layout.h"

namespace kiln::runtime {
namespace {

using translation::GuestFunction;
using translation::GuestFunctionMapEntry;
using translation::PPCImageInfo;

// Two separate functions, so that a slot's content tells which table entry filled it. They are
// compared by address and not called.
void First(translation::GuestContext&, uint8_t*) {}
void Last(translation::GuestContext&, uint8_t*) {}

// Entries go up by guest address and a zero entry ends the table. The second lies 0xC2A30 past the
// code base, the last instruction of code that is 0xC2A34 bytes long.
const GuestFunctionMapEntry kTable[] = {{0x82020000, &First}, {0x820E2A30, &Last}, {0, nullptr}};

PPCImageInfo Info(const GuestFunctionMapEntry* table) {
  return {translation::kGuestCodeBase,
          translation::kGuestCodeSize,
          translation::kGuestImageBase,
          translation::kGuestImageSize,
          table,
          0,
          {},
          nullptr,
          {0, 0, 0, 0, 0, 0, 0, 1}};
}

// Reads the host function pointer straight from guest memory, without going through FunctionTable.
GuestFunction SlotAt(const GuestMemory& memory, uint32_t address) {
  GuestFunction function;
  std::memcpy(&function, memory.HostAddress(address), sizeof(function));
  return function;
}

TEST(FunctionTable, FillsTheLookupRegionBehindTheImage) {
  auto memory = GuestMemory::Create();
  FunctionTable table;
  // Install returns a fault text, so an empty result means success.
  ASSERT_FALSE(table.Install(*memory, Info(kTable)));
  EXPECT_EQ(SlotAt(*memory, 0x82120000), &First);
  // A 4-byte guest instruction has an 8-byte slot, hence the doubled offset: 0x82120000 + 2 *
  // 0xC2A30 = 0x822A5460.
  EXPECT_EQ(SlotAt(*memory, 0x82120000 + 2 * 0xC2A30), &Last);
  EXPECT_EQ(SlotAt(*memory, 0x82120008), nullptr);
  // The whole region is committed, up to its last slot.
  EXPECT_EQ(SlotAt(*memory, 0x82120000 + 2 * 0xD2A30), nullptr);
  EXPECT_EQ(table.Find(0x820E2A30), &Last);
  // Find matches exact entry addresses, not addresses inside a function.
  EXPECT_EQ(table.Find(0x82020004), nullptr);
}

TEST(FunctionTable, RefusesWhatCannotWork) {
  using ::testing::HasSubstr;
  const GuestFunctionMapEntry unsorted[] = {
      {0x82020010, &First}, {0x82020000, &Last}, {0, nullptr}};
  PPCImageInfo code_outside = Info(kTable);
  code_outside.code_base = 0x81000000;
  PPCImageInfo region_too_high = Info(kTable);
  // The image would end at 0xE0020000. The code base moves with it, so the code still starts
  // inside the image and this case reaches the later check.
  region_too_high.image_base = 0xDFF00000;
  region_too_high.code_base = 0xDFF00000;
  struct Case {
    PPCImageInfo info;
    const char* fault;
  } cases[] = {
      {code_outside, "guest code 81000000+C2A34 lies outside the image 82000000+120000"},
      {region_too_high, "does not fit"},
      {Info(unsorted), "entry 1 (guest address 82020000) is out of order"},
  };
  for (const Case& c : cases) {
    // Fresh memory and a fresh table keep one refused install from affecting the next case.
    auto memory = GuestMemory::Create();
    FunctionTable table;
    auto fault = table.Install(*memory, c.info);
    ASSERT_TRUE(fault) << c.fault;
    EXPECT_THAT(*fault, HasSubstr(c.fault));
  }
}

}  // namespace
}  // namespace kiln::runtime
