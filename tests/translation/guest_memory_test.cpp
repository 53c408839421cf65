// The address rule and the byte order of guest memory.
#include <cstring>

#include "tests/translation/kit_fixture.h"
#include "translation/guest_memory.h"

namespace translation {
namespace {

using GuestMemoryTest = testing::KitTest;

// Pins down where a guest address lands in host memory and how values are laid out there.
// Addresses from 0xE0000000 up sit 0x1000 further on in the host than their number says. The
// memory tests commit a range first, write through Store or StoreVector, then look at raw bytes or
// load them back, so a swap missing from both directions can't cancel itself out unnoticed.
TEST(AddressRule, HighRegionIsShifted) {
  // The top address lands at 0x100000FFF, past 32 bits, so offsets have to be 64 bits wide.
  struct Case {
    uint32_t ea;
    uint64_t offset;
  } cases[] = {
      {0x00000000, 0x00000000},  {0x82000000, 0x82000000},
      {0xDFFFFFFC, 0xDFFFFFFC},  // the last word below the high region
      {0xDFFFFFFF, 0xDFFFFFFF},  {0xE0000000, 0xE0001000},
      {0xFFFFFFFF, 0x100000FFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HostOffset(c.ea), c.offset) << std::hex << c.ea;
  }
}

TEST_F(GuestMemoryTest, ScalarsAreBigEndianOnBothSidesOfTheShift) {
  Commit(0xDFFFF000, 0x2000);  // both sides of 0xE0000000
  Store<uint32_t>(base(), 0xDFFFFFFC, 0x11223344);
  Store<uint32_t>(base(), 0xE0000000, 0xAABBCCDD);
  const uint8_t low[] = {0x11, 0x22, 0x33, 0x44};
  const uint8_t high[] = {0xAA, 0xBB, 0xCC, 0xDD};
  EXPECT_EQ(std::memcmp(base() + 0xDFFFFFFCull, low, 4), 0);
  // These two words are neighbours to the guest but lie 0x1004 bytes apart in the host.
  EXPECT_EQ(std::memcmp(base() + 0xE0001000ull, high, 4), 0);
  EXPECT_EQ(Load<uint32_t>(base(), 0xE0000000), 0xAABBCCDDu);

  Store<uint8_t>(base(), 0xE0000010, 0x5A);
  Store<uint16_t>(base(), 0xE0000012, 0x1234);
  Store<uint64_t>(base(), 0xE0000018, 0x0102030405060708ull);
  Store<float>(base(), 0xE0000020, 1.0f);
  Store<double>(base(), 0xE0000028, -2.0);
  // Each value sits at its own alignment: half at 2, doubleword at 8, float at 0x10, double at
  // 0x18. The gaps must still be zero, which shows that no store spilled over.
  const uint8_t expected[] = {0x5A, 0,    0x12, 0x34, 0, 0, 0, 0,   // byte, half
                              1,    2,    3,    4,    5, 6, 7, 8,   // doubleword
                              0x3F, 0x80, 0,    0,    0, 0, 0, 0,   // float 1.0
                              0xC0, 0,    0,    0,    0, 0, 0, 0};  // double -2.0
  EXPECT_EQ(std::memcmp(base() + 0xE0001010ull, expected, sizeof(expected)), 0);
  EXPECT_EQ(Load<uint16_t>(base(), 0xE0000012), 0x1234);
  EXPECT_EQ(Load<uint64_t>(base(), 0xE0000018), 0x0102030405060708ull);
  EXPECT_EQ(Load<float>(base(), 0xE0000020), 1.0f);
  EXPECT_EQ(Load<double>(base(), 0xE0000028), -2.0);
  // The lowest address holds the most significant bytes, so a half load from the double sees its
  // sign and exponent, C000.
  EXPECT_EQ(Load<int16_t>(base(), 0xE0000028), int16_t(0xC000));
}

TEST_F(GuestMemoryTest, VectorsIgnoreTheLowFourBitsAndReverseAllBytes) {
  Commit(0x40000000, 0x1000);
  for (uint32_t i = 0; i < 32; ++i) {
    Store<uint8_t>(base(), 0x40000000 + i, static_cast<uint8_t>(i));
  }
  // 0x1B rounds down to 0x10, so the bytes loaded are 16 to 31.
  GuestVector v = LoadVector(base(), 0x4000001B);  // inside the second 16 bytes
  for (int i = 0; i < 16; ++i) {
    // Host byte 0 is the one from the highest address, 31.
    EXPECT_EQ(v.u8[i], 31 - i);
  }
  // Guest element 0 (the word at the lowest address) is the highest host lane.
  EXPECT_EQ(v.u32[3], 0x10111213u);

  // Rounds down to 0x40000100. Storing reverses the bytes again, so they return to their original
  // order.
  StoreVector(base(), 0x40000107, v);
  for (uint32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(Load<uint8_t>(base(), 0x40000100 + i), 16 + i);
  }
}

}  // namespace
}  // namespace translation
