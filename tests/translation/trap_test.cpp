// Trap reports and integer division.
#include <climits>
#include <cstring>

#include "tests/translation/kit_fixture.h"
#include "translation/guest_memory.h"
#include "translation/integer_division.h"
#include "translation/trap.h"

namespace translation {
namespace {

using TrapTest = testing::KitTest;
using testing::TrapReport;

// Type 25 is the one case that reports nothing, and an unknown type is only a warning, after which
// execution goes on.
TEST_F(TrapTest, EachTypeReportsAsItShould) {
  struct Case {
    uint16_t type;
    std::vector<TrapReport> reports;
  } cases[] = {
      {0, {{TrapLogLevel::kWarning, "tw/td trap hit (type 0)"}}},
      {22, {{TrapLogLevel::kWarning, "tw/td trap hit (type 22)"}}},
      {25, {}},
      {7, {{TrapLogLevel::kWarning, "Unknown trap type 7"}}},
      {0xFFFF, {{TrapLogLevel::kWarning, "Unknown trap type 65535"}}},
  };
  GuestContext ctx{};
  for (const Case& c : cases) {
    // Reports pile up over the loop, so only those added after this count belong to the current
    // case.
    const size_t before = trap_reports().size();
    ppc_trap(ctx, base(), c.type);
    auto reports = trap_reports();
    EXPECT_EQ(std::vector<TrapReport>(reports.begin() + before, reports.end()), c.reports)
        << c.type;
  }
}

TEST_F(TrapTest, ServiceTrapsLogTheGuestTextAtR3) {
  Commit(0xE0000000, 0x1000);  // the text's address goes through the address rule
  // Sixteen bytes copy the text without its terminator, so the length in r4 alone decides where
  // the message ends.
  std::memcpy(GuestAddress(base(), 0xE0000100), "hello, debugger!", 16);
  GuestContext ctx{};
  ctx.r3 = 0xFFFFFFFFE0000100ull;  // sign-extended: only the low word is the address
  ctx.r4 = 0x12340000ull | 5;      // only the low 16 bits are the length
  ppc_trap(ctx, base(), 20);
  // A length of 0 still produces a report, with the prefix and no text; r3 keeps the same address.
  ctx.r4 = 0;
  ppc_trap(ctx, base(), 26);
  EXPECT_EQ(trap_reports(), (std::vector<TrapReport>{
                                {TrapLogLevel::kDebug, "(service trap) hello"},
                                {TrapLogLevel::kDebug, "(service trap) "},
                            }));
}

// The two cases that C++ leaves undefined have fixed results here: a zero divisor gives 0, and the
// smallest integer divided by -1 gives itself. Other quotients are cut toward zero, so -7 / 2 is
// -3.
TEST_F(TrapTest, DivisionFollowsTheGuestHardware) {
  EXPECT_EQ(Divide<int32_t>(7, 0), 0);
  EXPECT_EQ(Divide<int32_t>(INT32_MIN, -1), INT32_MIN);
  EXPECT_EQ(Divide<int32_t>(-7, 2), -3);
  EXPECT_EQ(Divide<uint32_t>(0xFFFFFFFF, 0), 0u);
  EXPECT_EQ(Divide<uint32_t>(0xFFFFFFFF, 2), 0x7FFFFFFFu);
  EXPECT_EQ(Divide<int64_t>(INT64_MIN, -1), INT64_MIN);
  EXPECT_EQ(Divide<uint64_t>(10, 0), 0u);
  // Plain Divide reports no trap, not even for a zero divisor.
  EXPECT_TRUE(trap_reports().empty());

  GuestContext ctx{};
  // The guarded form reports a type 0 trap for the zero divisor and then still returns 0. The
  // second division adds no report, so exactly one is expected.
  EXPECT_EQ(GuardedDivide<int32_t>(ctx, base(), 9, 0), 0);
  EXPECT_EQ(GuardedDivide<int32_t>(ctx, base(), 9, 3), 3);
  EXPECT_EQ(trap_reports(),
            (std::vector<TrapReport>{{TrapLogLevel::kWarning, "tw/td trap hit (type 0)"}}));
}

}  // namespace
}  // namespace translation
