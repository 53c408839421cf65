// The float rules both modes share: saturating truncation and the substituting clamps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/core/float_ops.h"

namespace starvane {
namespace {

TEST(FloatConvertTest, TruncatesTowardsZeroAndSaturates) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  const struct {
    double value;
    int32_t expected;
  } cases[] = {
      {0.0, 0},
      {-0.0, 0},
      {2.99, 2},
      {-2.99, -2},
      {2147483647.0, kMax},
      {2147483648.0, kMax},
      {1e30, kMax},
      {INFINITY, kMax},
      {-2147483648.0, kMin},
      {-1e30, kMin},
      {-INFINITY, kMin},
      {NAN, kMin},
  };
  // Every row runs twice, as double and as float. 2147483647.0 has no exact float and rounds up to
  // 2147483648.0f, which still saturates to the maximum, so one expected value serves both types.
  for (const auto& c : cases) {
    EXPECT_EQ(TruncateToInt32(c.value), c.expected) << c.value;
    EXPECT_EQ(TruncateToInt32(static_cast<float>(c.value)), c.expected) << c.value << " as float";
  }
  // 2^24 - 1 is still exact in a float, so the conversion must return it unrounded.
  EXPECT_EQ(TruncateToInt32(16777215.0f), 16777215);
}

TEST(FloatOpsTest, ClampsKeepTheValueUpToTheLimitAndSubstituteOtherwise) {
  EXPECT_EQ(ClampBelow(5.0f, 5.0f, 1.0f), 5.0f) << "equality keeps";
  EXPECT_EQ(ClampBelow(5.5f, 5.0f, 1.0f), 1.0f) << "the substitute is separate from the limit";
  EXPECT_EQ(ClampBelow(-7.0f, 5.0f, 1.0f), -7.0f);
  // NaN compares false with everything, so it has to end on the substitute side in both clamps.
  EXPECT_EQ(ClampBelow(NAN, 5.0f, 1.0f), 1.0f);
  // -0.0f equals 0.0f under EXPECT_EQ, so only the sign bit shows that the input itself came back.
  EXPECT_TRUE(std::signbit(ClampBelow(-0.0f, 0.0f, 1.0f))) << "a -0 distance keeps";
  EXPECT_EQ(ClampAbove(-5.0f, -5.0f, 2.0f), -5.0f);
  EXPECT_EQ(ClampAbove(-6.0f, -5.0f, 2.0f), 2.0f);
  EXPECT_EQ(ClampAbove(NAN, -5.0f, 2.0f), 2.0f);
}

}  // namespace
}  // namespace starvane
