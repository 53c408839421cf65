// Function tables: walking, searching and checking them, and the program's own table.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "generated/default/image_info.h"
#include "translation/guest_addresses.h"
#include "translation/image_info.h"
#include "translation/image_layout.h"

namespace translation {
namespace {

// Runs the table functions on small hand-made tables and then on the program's own.
// FunctionMapEntries turns a zero-terminated table into a range, which FindGuestFunction searches
// and CheckFunctionMap examines for order, alignment, bounds and host functions. This empty
// function only lends the tables an address to compare; the tests don't call it.
void Nothing(GuestContext&, uint8_t*) {}

TEST(FunctionMap, WalksToTheZeroEntryAndSearches) {
  const GuestFunctionMapEntry table[] = {
      {0x82020000, &Nothing}, {0x82020010, &Nothing}, {0x820E2A28, &Nothing}, {0, nullptr}};
  auto entries = FunctionMapEntries(table);
  // The terminating zero entry is not part of the range.
  EXPECT_EQ(entries.size(), 3u);
  EXPECT_EQ(FindGuestFunction(entries, 0x82020010), &Nothing);
  EXPECT_EQ(FindGuestFunction(entries, 0x820E2A28), &Nothing);
  // Only exact addresses match: one between two entries finds nothing, and neither does one before
  // the first or after the last.
  EXPECT_EQ(FindGuestFunction(entries, 0x82020004), nullptr);
  EXPECT_EQ(FindGuestFunction(entries, 0x82010000), nullptr);
  EXPECT_EQ(FindGuestFunction(entries, 0x83000000), nullptr);
  // A null table reads as an empty one.
  EXPECT_TRUE(FunctionMapEntries(nullptr).empty());
}

TEST(FunctionMap, CheckNamesTheFaultyEntry) {
  using ::testing::HasSubstr;
  struct Case {
    std::vector<GuestFunctionMapEntry> entries;
    const char* fault;
  } cases[] = {
      {{{0x8201FFFC, &Nothing}}, "entry 0 (guest address 8201FFFC) lies outside the guest code"},
      {{{0x820E2A34, &Nothing}}, "lies outside the guest code"},
      {{{0x82020002, &Nothing}}, "is not word-aligned"},
      {{{0x82020000, nullptr}}, "has no host function"},
      {{{0x82020010, &Nothing}, {0x82020000, &Nothing}},
       "entry 1 (guest address 82020000) is out of order"},
      {{{0x82020010, &Nothing}, {0x82020010, &Nothing}}, "is out of order or repeated"},
  };
  for (const Case& c : cases) {
    auto fault = CheckFunctionMap(c.entries, kGuestCodeBase, kGuestCodeSize);
    // Has to stop here when no fault is found, because the next line dereferences it.
    ASSERT_TRUE(fault.has_value()) << c.fault;
    EXPECT_THAT(*fault, HasSubstr(c.fault));
  }
  // 820E2A30 is the last word accepted; 820E2A34, one word on, is among the faults above.
  const std::vector<GuestFunctionMapEntry> good = {{0x82020000, &Nothing}, {0x820E2A30, &Nothing}};
  EXPECT_FALSE(CheckFunctionMap(good, kGuestCodeBase, kGuestCodeSize));
}

TEST(FunctionMap, TheProgramsTableIsSoundAndStartsAtTheEntryPoint) {
  const PPCImageInfo& info = starvane::kImageInfo;
  auto entries = FunctionMapEntries(info.function_map);
  // Guards the front() calls below, which need at least one entry.
  ASSERT_FALSE(entries.empty());
  EXPECT_FALSE(CheckFunctionMap(entries, info.code_base, info.code_size));
  EXPECT_EQ(entries.front().guest_address, info.code_base);
  EXPECT_EQ(entries.front().guest_address, kEntryPointAddress);
  EXPECT_NE(FindGuestFunction(entries, kSystemTimeThunk), nullptr);
  EXPECT_EQ(info.init_guest_heap, 0);
  EXPECT_EQ(info.post_setup, nullptr);
  // The lookup region begins right where the image ends, so a change in image size must move its
  // base too.
  EXPECT_EQ(info.image_base + info.image_size, kLookupRegionBase);
}

}  // namespace
}  // namespace translation
