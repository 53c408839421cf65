// The grid step on the lattice: rest, the border, the in-place order, the ship, shot and
// bomb terms, and the clamp.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "game/effects/grid.h"
#include "game/effects/grid_forces.h"
#include "game/effects/grid_simulation.h"
#include "tests/game_effects/grid_fixture.h"

namespace starvane::testing {
namespace {

class GridStepTest : public GridFixture {
 protected:
  void Step() { StepGrid(GridPoints(), influences_, tuning_); }

  // Each point's own terms alone: no pull from its neighbours' displacements.
  void UncoupleNeighbours() { tuning_.coupling = 0.0f; }

  std::vector<GridPoint> Snapshot() const {
    return std::vector<GridPoint>(GridPoints(), GridPoints() + kGridPointCount);
  }

  // Places shots, each into the shot-grid cell of its position, in the given order.
  void PlaceShots(const std::vector<GridShot>& shots) {
    auto cellOf = [](float c) { return (int32_t(std::trunc(c)) >> 5) & 31; };
    influences_.shots.clear();
    for (int32_t cell = 0; cell < 32 * 32; ++cell) {
      influences_.cellStart[cell] = uint32_t(influences_.shots.size());
      for (const GridShot& s : shots) {
        if (cellOf(s.y) * 32 + cellOf(s.x) == cell) {
          influences_.shots.push_back(s);
        }
      }
    }
    influences_.cellStart.back() = uint32_t(influences_.shots.size());
  }

  GridInfluences influences_;
  GridTuning tuning_ = TestGridTuning();
};

TEST_F(GridStepTest, AGridAtRestStaysExactlyAtRest) {
  const std::vector<GridPoint> before = Snapshot();
  for (int k = 0; k < 10; ++k) {
    Step();
  }
  EXPECT_EQ(std::memcmp(before.data(), GridPoints(), sizeof(GridPoint) * before.size()), 0);
}

TEST_F(GridStepTest, TheBorderNeverMovesAndABendSettles) {
  const std::vector<GridPoint> before = Snapshot();
  influences_.hasBomb = true;
  influences_.bomb = {0.0f, 0.0f};
  for (int k = 0; k < 30; ++k) {
    Step();
  }
  EXPECT_GT(std::abs(GridPointAt(44, 70).x - GridPointAt(44, 70).restX), 1.0f) << "bent";
  for (int32_t j = 0; j < kGridColumns; ++j) {
    for (int32_t i : {0, kGridRows - 1}) {
      EXPECT_EQ(std::memcmp(&GridPointAt(i, j), &before[i * kGridColumns + j], sizeof(GridPoint)),
                0);
    }
  }
  for (int32_t i = 0; i < kGridRows; ++i) {
    for (int32_t j : {0, kGridColumns - 1}) {
      EXPECT_EQ(std::memcmp(&GridPointAt(i, j), &before[i * kGridColumns + j], sizeof(GridPoint)),
                0);
    }
  }
  influences_.hasBomb = false;
  for (int k = 0; k < 60; ++k) {  // a second after the bomb has gone
    Step();
  }
  float largest = 0.0f;
  for (int32_t k = 0; k < kGridPointCount; ++k) {
    largest = std::max(largest, std::abs(GridPoints()[k].x - GridPoints()[k].restX));
  }
  EXPECT_LT(largest, 0.05f);
}

TEST_F(GridStepTest, PointsAboveAndLeftAreReadMovedAndBelowAndRightNot) {
  GridPoint& bent = GridPointAt(5, 5);
  bent.x = bent.restX + 1.0f;
  Step();
  const GridTuning t = TestGridTuning();
  const float moved = bent.x - bent.restX;  // its displacement after its own move
  EXPECT_NE(moved, 1.0f);
  auto displacement = [](int32_t i, int32_t j) {
    return GridPointAt(i, j).x - GridPointAt(i, j).restX;
  };
  auto pull = [&](float sum) { return t.stiffness * t.coupling * sum * t.damping; };
  // Left and upper neighbours were visited before (5, 5) moved: they saw 1. The right and
  // lower ones came after and saw its new displacement, with their own upper and left
  // neighbours as those had just moved.
  EXPECT_FLOAT_EQ(GridPointAt(5, 4).vx, pull(1.0f));
  EXPECT_FLOAT_EQ(GridPointAt(4, 5).vx, pull(1.0f));
  EXPECT_FLOAT_EQ(GridPointAt(5, 6).vx, pull(displacement(4, 6) + moved));
  EXPECT_FLOAT_EQ(GridPointAt(6, 5).vx, pull(moved + displacement(6, 4)));
}

TEST_F(GridStepTest, ShipPushesInsideItsRadiusButNotOnThePointOrAtDistanceOne) {
  const Point2 rest{GridPointAt(44, 66).restX, GridPointAt(44, 66).restY};  // (0, 0)
  const GridTuning t = TestGridTuning();
  influences_.hasPushingShip = true;
  UncoupleNeighbours();
  struct Case {
    float dx;
    float expectedVx;
  } cases[] = {
      {1.5f, -t.shipPush / 1.5f * t.damping},  // size shipPush / distance
      {0.0f, 0.0f},                            // on the point
      {1.0f, 0.0f},                            // d2 = 1 exactly
      {40.0f, 0.0f},                           // d2 = the radius squared exactly
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(MakeGrid(device_));
    influences_.pushingShip = {rest.x + c.dx, rest.y};
    Step();
    EXPECT_FLOAT_EQ(GridPointAt(44, 66).vx, c.expectedVx) << "ship " << c.dx << " away";
    EXPECT_EQ(GridPointAt(44, 66).vy, 0.0f);
  }
}

TEST_F(GridStepTest, ShotsPushWithinTheirRadiusInclusiveAndAcrossTheCellSeam) {
  // The point at (0, 0) sees cells on both sides of 0: x - 14 lies in column 31, x + 14 in
  // column 0.
  const GridTuning t = TestGridTuning();
  UncoupleNeighbours();
  GridPointAt(44, 66) = {};            // at rest exactly on the origin
  PlaceShots({{-10.0f, 0.0f, 100.0f},  // d2 = 100 = its radius: pushes +x
              {5.0f, 0.0f, 100.0f},    // pushes -x
              {0.0f, 12.0f, 100.0f},   // beyond its radius
              {0.5f, 0.0f, 100.0f}});  // closer than 1
  Step();
  const float vx = (0.0f + t.latticeScale - t.latticeScale) * t.damping;
  EXPECT_FLOAT_EQ(GridPointAt(44, 66).vx, vx);
  PlaceShots({{-10.0f, 0.0f, 100.0f}});
  GridPointAt(44, 66) = {};
  Step();
  EXPECT_FLOAT_EQ(GridPointAt(44, 66).vx, t.latticeScale * t.damping);
  EXPECT_EQ(GridPointAt(44, 66).vy, 0.0f);
}

TEST_F(GridStepTest, WideAndScalarPathsGiveTheSameBits) {
  if (!SimdPathAvailable(SimdPath::kAvx2)) {
    GTEST_SKIP() << "no AVX2 and FMA here";
  }
  for (int k = 0; k < kGridAttractorCapacity; ++k) {
    const float a = float(k) * 0.3f;
    influences_.AddPulling({200.0f * std::cos(a), 150.0f * std::sin(a), 0.5f + 0.05f * float(k)});
    influences_.AddPushing({90.0f * std::cos(a) + 0.3f, 70.0f * std::sin(a)});
  }
  influences_.AddPushing({GridPointAt(30, 30).restX, GridPointAt(30, 30).restY});  // on a point
  influences_.hasPushingShip = influences_.hasSpawningShip = influences_.hasBomb = true;
  influences_.pushingShip = {GridPointAt(44, 66).restX + 1.0f, GridPointAt(44, 66).restY};
  influences_.spawningShip = {-33.3f, 12.1f};
  influences_.bomb = {GridPointAt(50, 80).restX, GridPointAt(50, 80).restY};
  PlaceShots({{-10.0f, 0.0f, 100.0f}, {5.0f, 3.0f, 196.0f}, {250.0f, -100.0f, 64.0f}});
  std::vector<GridPoint> scalar = Snapshot();
  for (int k = 0; k < 20; ++k) {
    StepGrid(SimdPath::kAvx2, GridPoints(), influences_, tuning_);
    StepGrid(SimdPath::kScalar, scalar.data(), influences_, tuning_);
  }
  EXPECT_NE(GridPointAt(40, 60).x, GridPointAt(40, 60).restX) << "the step did something";
  EXPECT_EQ(std::memcmp(scalar.data(), GridPoints(), sizeof(GridPoint) * scalar.size()), 0);
}

TEST_F(GridStepTest, AClampedPointKeepsItsVelocity) {
  GridPoint& p = GridPointAt(10, 131);  // rests at x = 487.5
  p.vx = 100.0f;
  Step();
  EXPECT_EQ(p.x, TestGridTuning().clampMaxX);
  EXPECT_GT(p.vx, 40.0f) << "only damped, not reset";
}

}  // namespace
}  // namespace starvane::testing
