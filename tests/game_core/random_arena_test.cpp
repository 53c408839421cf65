// Random draws from the per-thread generator, and the arena's corner and bounds helpers.
#include <gtest/gtest.h>

#include <thread>

#include "game/core/arena.h"
#include "game/core/random.h"

namespace starvane {
namespace {

// Runs `body` on a new thread, whose generator starts from seed 1.
template <typename Body>
void OnFreshThread(Body body) {
  // Joins before returning, so a body may refer to the caller's locals. The generator is per
  // thread, so draws made by earlier tests do not shift the sequence.
  std::thread(body).join();
}

void UseTestArena() {
  // Width and height differ in every pair, so a mix-up of the axes changes a result. The walls for
  // placing a point lie 1 inside the limits that the rectangle test checks: 99 against 100, and 49
  // against 50.
  SetArenaTuning({.halfWidth = 100.0f,
                  .halfHeight = 50.0f,
                  .cornerX1 = -80.0f,
                  .cornerX2 = 80.0f,
                  .cornerY1 = -40.0f,
                  .cornerY2 = 40.0f,
                  .normalPositive = 1.0f,
                  .normalNegative = -1.0f,
                  .normalZero = 0.0f,
                  .cornerThreshold = 1.5f,
                  .cornerScale = 0.5f,
                  .rectLowerX = -100.0f,
                  .rectLowerY = -50.0f,
                  .rectMaxX = 99.0f,
                  .rectMinX = -99.0f,
                  .rectMaxY = 49.0f,
                  .rectMinY = -49.0f});
}

class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The largest draw of 32767 scales to just under 1, so the unit range is 0 up to but not
    // including 1. The signed range doubles it and subtracts 1.
    SetRandomTuning({.unitScale = 1.0f / 32768.0f, .signedRange = 2.0f});
    UseTestArena();
  }
};

TEST_F(RandomTest, DrawsFollowTheGeneratorFromSeedOne) {
  // rand() from seed 1 gives 41, 18467, 6334, 26500, 19169, 15724, ...
  OnFreshThread([] {
    EXPECT_EQ(RandomFloat(1.0f), 41.0f / 32768.0f);
    // 18467 / 32768 * 4 is 18467 / 8192. Each expectation uses up the next draw, so a single draw
    // too many or too few breaks all that follow.
    EXPECT_EQ(RandomFloat(4.0f), 18467.0f / 8192.0f);
    // 6334 / 32768 * 2 - 1 is about -0.613, times 10 about -6.13.
    EXPECT_EQ(RandomSigned(10.0f), (6334.0f / 16384.0f - 1.0f) * 10.0f);
    Point2 v;
    RandomVector2(&v, 2.0f);
    EXPECT_EQ(v.y, (26500.0f / 16384.0f - 1.0f) * 2.0f) << "y is drawn first";
    EXPECT_EQ(v.x, (19169.0f / 16384.0f - 1.0f) * 2.0f);
    RandomVector2B(&v);
    EXPECT_EQ(v.y, (15724.0f / 16384.0f - 1.0f) * 50.0f) << "y spans the arena's height";
    EXPECT_EQ(v.x, (11478.0f / 16384.0f - 1.0f) * 100.0f);
    // The eighth draw is a multiple of 6, so the index is 0.
    EXPECT_EQ(RandomPaletteIndex(), 29358 % 6);
  });
}

TEST_F(RandomTest, ValuesStayInTheirRanges) {
  OnFreshThread([] {
    for (int i = 0; i < 20000; ++i) {
      float u = RandomFloat(3.0f);
      ASSERT_GE(u, 0.0f);
      // The upper bound is exclusive: the largest draw gives 32767 / 32768 * 3, about 2.9999.
      ASSERT_LT(u, 3.0f);
      float s = RandomSigned(3.0f);
      // The lower bound is inclusive, as a draw of 0 gives exactly -3.
      ASSERT_GE(s, -3.0f);
      ASSERT_LT(s, 3.0f);
    }
  });
}

class ArenaTest : public ::testing::Test {
 protected:
  void SetUp() override { UseTestArena(); }
};

TEST_F(ArenaTest, CornersGoRoundAndOtherIndicesGiveTheCentre) {
  struct Case {
    int32_t index;
    float x;
    float y;
  } cases[] = {{0, -80, -40}, {1, 80, -40}, {2, 80, 40},    {3, -80, 40},
               {-1, 0, 0},    {4, 0, 0},    {1 << 30, 0, 0}};
  for (const Case& c : cases) {
    // Starts away from the centre, so an index without a corner must really write 0, 0.
    Point2 p{7.0f, 7.0f};
    EXPECT_EQ(ArenaCornerPoint(&p, c.index), &p);
    EXPECT_EQ(p.x, c.x) << c.index;
    EXPECT_EQ(p.y, c.y) << c.index;
  }
}

TEST_F(ArenaTest, PointsOutsideTheShrunkArenaArePushedBack) {
  struct Case {
    Point2 in;
    bool outside;
    Point2 out;
    Point2 normal;
  } cases[] = {
      {{0, 0}, false, {0, 0}, {9, 9}},
      {{90, -40}, false, {90, -40}, {9, 9}},  // on the shrunk edge: inside
      {{95, 0}, true, {90, 0}, {-1, 0}},
      {{-95, 10}, true, {-90, 10}, {1, 0}},
      {{10, 45}, true, {10, 40}, {0, -1}},
      {{10, -41}, true, {10, -40}, {0, 1}},
      {{200, 100}, true, {90, 40}, {-0.5f, -0.5f}},  // beyond a corner: the corner scale
      {{-200, -100}, true, {-90, -40}, {0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    // The call changes the point in place, so it works on a copy and the input remains for the
    // messages.
    Point2 p = c.in;
    // 9, 9 is no possible normal. It must still be there afterwards when the point is inside.
    Point2 n{9, 9};
    // The margin of 10 shrinks the half sizes to 90 and 40, so 95, 0 moves to 90, 0 with the
    // normal pointing inwards. Past two walls each component of the normal is 1 in size, and the
    // corner scale halves it: 200, 100 gives -0.5, -0.5.
    EXPECT_EQ(BoundsOffsetOfPoint(&p, &n, 10.0f), c.outside) << c.in.x << "," << c.in.y;
    EXPECT_EQ(p.x, c.out.x) << c.in.x << "," << c.in.y;
    EXPECT_EQ(p.y, c.out.y) << c.in.x << "," << c.in.y;
    EXPECT_EQ(n.x, c.normal.x) << c.in.x << "," << c.in.y;
    EXPECT_EQ(n.y, c.normal.y) << c.in.x << "," << c.in.y;
  }
}

TEST_F(ArenaTest, RectTestPlacesPointsOnTheWalls) {
  struct Case {
    Point2 in;
    bool outside;
    Point2 out;
    Point2 normal;
  } cases[] = {
      {{100, 50}, false, {100, 50}, {9, 9}},         {{101, 0}, true, {99, 0}, {-1, 0}},
      {{-101, 20}, true, {-99, 20}, {1, 0}},         {{3, 60}, true, {3, 49}, {0, -1}},
      {{-150, -70}, true, {-99, -49}, {0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    Point2 p = c.in;
    Point2 n{9, 9};
    // There is no margin here. A point is moved only beyond 100 or 50, and then to 99 or 49: 101,
    // 0 goes to 99, 0, while 100, 50 stays although it is past the placing walls.
    EXPECT_EQ(BoundsOffsetOfRect(&p, &n), c.outside) << c.in.x << "," << c.in.y;
    EXPECT_EQ(p.x, c.out.x) << c.in.x << "," << c.in.y;
    EXPECT_EQ(p.y, c.out.y) << c.in.x << "," << c.in.y;
    // As with the shrunk arena, one wall gives a component of 1 and a corner gives two of 0.5.
    EXPECT_EQ(n.x, c.normal.x) << c.in.x << "," << c.in.y;
    EXPECT_EQ(n.y, c.normal.y) << c.in.x << "," << c.in.y;
  }
}

}  // namespace
}  // namespace starvane
