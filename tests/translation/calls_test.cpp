// Direct and indirect calls: the lookup region behind the image and the resolver fallback.
#include <cstring>

#include "tests/translation/kit_fixture.h"
#include "translation/calls.h"

namespace translation {
namespace {

class CallsTest : public testing::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    Commit(kLookupRegionBase, 2 * kLookupSpan);
  }
  void SetSlot(uint32_t target_offset, GuestFunction function) {
    std::memcpy(base() + kLookupRegionBase + LookupSlotOffset(target_offset), &function,
                sizeof(function));
  }
};

void MarkA(GuestContext& ctx, uint8_t*) {
  ctx.r3 = 0xA;
}
void MarkB(GuestContext& ctx, uint8_t*) {
  ctx.r3 = 0xB;
}

TEST_F(CallsTest, IndirectTargetsFindTheirSlotOrTheResolver) {
  SetSlot(0, &MarkA);
  SetSlot(0xD2A30, &MarkB);
  struct Case {
    uint32_t target;
    uint64_t marker;  // 0: the resolver's function ran
  } cases[] = {
      {0x82020000, 0xA},            // first slot, at 0x82120000
      {0x82020002, 0xA},            // low bits of a branch target are ignored
      {0x82020000 + 0xD2A30, 0xB},  // last slot
      {0x82020000 + 0xD2A34, 0},    // one word past the region
      {0x8201FFFC, 0},              // below the code
      {0x82020010, 0},              // a zero slot inside the region
  };
  std::vector<uint32_t> expected_resolved;
  for (const Case& c : cases) {
    GuestContext ctx{};
    CallIndirect(ctx, base(), c.target, 0x82030004);
    EXPECT_EQ(ctx.r3, c.marker) << std::hex << c.target;
    EXPECT_EQ(ctx.ctr, c.target);
    EXPECT_EQ(ctx.lr, 0x82030004u);
    if (c.marker == 0) {
      EXPECT_EQ(ctx.indirect_target, c.target);
      expected_resolved.push_back(c.target);
    } else {
      EXPECT_EQ(ctx.indirect_target, 0u);
    }
  }
  EXPECT_EQ(resolved_calls(), expected_resolved);
}

TEST_F(CallsTest, JumpsKeepTheLinkAndDirectCallsSetIt) {
  SetSlot(0, &MarkA);
  GuestContext ctx{};
  ctx.lr = 0x82040000;
  JumpIndirect(ctx, base(), 0x82020000);
  EXPECT_EQ(ctx.lr, 0x82040000u);
  EXPECT_EQ(ctx.r3, 0xAu);

  CallDirect(ctx, base(), &MarkB, 0x82050008);
  EXPECT_EQ(ctx.lr, 0x82050008u);
  EXPECT_EQ(ctx.r3, 0xBu);
}

}  // namespace
}  // namespace translation
