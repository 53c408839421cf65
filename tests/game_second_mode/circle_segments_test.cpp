// The circle-segment builder both modes share: segment ends in order, and the two angle
// precisions giving the bits of their own formulas.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "game/core/circle_segments.h"

namespace starvane::testing {
namespace {

TEST(CircleSegments, EachPrecisionStoresTheBitsOfItsOwnFormula) {
  // Twelve segments with two stored ends each fill the 24 points, and the scale of a twelfth makes
  // them one full turn.
  const float radius = 7.3f, turn = 6.2831853f, scale = 1.0f / 12.0f;
  std::array<Point2, 24> inDouble{}, inSingle{};
  BuildCircleSegments(inDouble, radius, turn, scale, AnglePrecision::kDouble);
  BuildCircleSegments(inSingle, radius, turn, scale, AnglePrecision::kSingle);
  bool anyDiffers = false;
  for (int i = 0; i < 12; ++i) {
    for (int end = 0; end < 2; ++end) {
      // Neighbours share an end: segment 3's far end (index 7) and segment 4's near end (index 8)
      // both use k = 4.
      const int k = i + end;
      const double a = (double(k) * turn) * scale;
      EXPECT_EQ(inDouble[2 * i + end].x, float(radius * std::cos(a))) << k;
      EXPECT_EQ(inDouble[2 * i + end].y, float(radius * std::sin(a))) << k;
      // The single path rounds the angle to float, then the cosine, then the product, whereas the
      // double path rounds once at the end. The comparisons are exact, so regrouping either
      // expression can break them.
      const float af = (float(k) * turn) * scale;
      EXPECT_EQ(inSingle[2 * i + end].x, float(std::cos(double(af))) * radius) << k;
      EXPECT_EQ(inSingle[2 * i + end].y, float(std::sin(double(af))) * radius) << k;
      anyDiffers |= inDouble[2 * i + end].x != inSingle[2 * i + end].x;
    }
  }
  EXPECT_TRUE(anyDiffers) << "the precisions are told apart";
  EXPECT_EQ(inDouble[0].x, radius);
  EXPECT_EQ(inDouble[0].y, 0.0f);
}

}  // namespace
}  // namespace starvane::testing
