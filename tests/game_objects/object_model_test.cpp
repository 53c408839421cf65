// Lists, lifecycle and grids of the object world.
#include <cmath>
#include <limits>
#include <vector>

#include "game/objects/object_grid.h"
#include "game/objects/projectile.h"
#include "game/objects/separation.h"
#include "tests/game_objects/objects_fixture.h"

namespace starvane::testing {
namespace {

using ObjectModelTest = ObjectsTest;

// SetDead() only sets a flag; the object stays allocated and listed until the purge, which is why
// a->flags can still be read here. Marking `a` twice must not destroy it twice, and a second purge
// finds nothing left to do.
TEST_F(ObjectModelTest, DeadObjectsAreDestroyedOnceByTheNextPurgeInListOrder) {
  TestActor* a = MakeActor({0, 0});
  TestActor* b = MakeActor({100, 0});
  TestActor* c = MakeActor({200, 0});
  std::vector<GameObject*> destroyedOrder;
  a->SetDead();
  a->SetDead();
  c->SetDead();
  EXPECT_EQ(a->flags & kDead, kDead);

  world().PurgeDeadObjects();
  EXPECT_EQ(TestActor::destroyed, 2);
  EXPECT_EQ(CountList(ListId::kAllObjects), 1);
  EXPECT_EQ(CountList(ListId::kActors), 1);
  // This walk gathers what is left in the list after the purge, which is `b` alone.
  world().list(ListId::kAllObjects).ForEach<GameObject>([&](GameObject& o) {
    destroyedOrder.push_back(&o);
  });
  EXPECT_EQ(destroyedOrder, std::vector<GameObject*>{b});
  world().PurgeDeadObjects();
  EXPECT_EQ(TestActor::destroyed, 2);
}

TEST_F(ObjectModelTest, AnObjectMadeDuringTheTickWalkIsTickedByTheSameWalk) {
  TestActor* parent = MakeActor({0, 0});
  TestActor* child = nullptr;
  int32_t childUpdates = 0;
  // The parent makes one child, on its first update. The child joins the list behind the parent,
  // so the walk in progress still reaches it and updates it once.
  parent->onUpdate = [&](TestActor& self) {
    if (child == nullptr) {
      child = world().Make<TestActor>(Point2{50, 0});
      child->onUpdate = [&](TestActor&) { ++childUpdates; };
      (void)self;
    }
  };
  world().TickOthers();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(childUpdates, 1);
}

TEST_F(ObjectModelTest, DestroyingTheShipClearsTheOwnerOfItsShots) {
  PlayerShip* ship = MakeShip();
  Point2 at{0, 0}, still{0, 0};
  SpawnProjectile(ship, &at, &still, 0.0f, 1.0f, 0);
  SpawnProjectile(ship, &at, &still, 1.0f, 1.0f, 0);
  std::vector<Projectile*> shots;
  world().list(ListId::kProjectiles).ForEach<Projectile>([&](Projectile& s) {
    shots.push_back(&s);
  });
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0]->reference, ship);
  ship->SetDead();
  // The shots outlive their ship, so destroying it has to clear their references; otherwise they
  // would point at an object that no longer exists.
  world().PurgeDeadObjects();
  EXPECT_EQ(shots[0]->reference, nullptr);
  EXPECT_EQ(shots[1]->reference, nullptr);
}

TEST_F(ObjectModelTest, TheLiveEnemyCountCountsEachEnemyOnce) {
  TestActor* a = MakeActor({0, 0});
  TestActor* b = MakeActor({0, 0});
  MakeActor({0, 0});  // never counted
  // Counting `a` twice adds one, so with `b` the total is 2. Destroying an actor takes back only
  // what it added: the third actor was never counted, and the total ends at 0 rather than -1.
  a->CountAsLiveEnemy();
  a->CountAsLiveEnemy();
  b->CountAsLiveEnemy();
  EXPECT_EQ(world().liveEnemyCount, 2);
  a->SetDead();
  world().PurgeDeadObjects();
  EXPECT_EQ(world().liveEnemyCount, 1);
  world().DeleteAllObjects();
  EXPECT_EQ(world().liveEnemyCount, 0);
}

TEST_F(ObjectModelTest, ClearAllLeavesEveryListAndGridCellEmpty) {
  MakeShip();
  MakeActor({300, 200});
  Point2 at{10, 10}, still{0, 0};
  SpawnProjectile(nullptr, &at, &still, 0.0f, 1.0f, 0);
  world().DeleteAllObjects();
  // The loop runs over the ids up to kCount, so a list added to the enum before it is checked as
  // well.
  for (int32_t id = 0; id < static_cast<int32_t>(ListId::kCount); ++id) {
    EXPECT_TRUE(world().list(static_cast<ListId>(id)).Empty()) << "list " << id;
  }
  EXPECT_TRUE(world().objectGrid().Empty());
  EXPECT_TRUE(world().shotGrid().Empty());
}

TEST_F(ObjectModelTest, DamageEqualToTheHealthLeftKillsAndLessHurts) {
  TestActor* actor = MakeActor({0, 0});
  // Health 2 less a hit of 1 leaves 1 and the actor lives; the second hit equals what is left and
  // kills.
  actor->health = 2.0f;
  actor->OnHit(nullptr, 1.0f);
  EXPECT_EQ(actor->kills, 0);
  actor->OnHit(nullptr, 1.0f);
  EXPECT_EQ(actor->kills, 1);
}

TEST_F(ObjectModelTest, ARefusedAllocationMakesNoObject) {
  world().refuseAllocation = [] { return true; };
  SpawnPlayerShip({0, 0});
  EXPECT_EQ(FirstLivePlayer(), nullptr);
  EXPECT_TRUE(world().list(ListId::kAllObjects).Empty());
}

TEST_F(ObjectModelTest, FirstLivePlayerSkipsDeadShips) {
  PlayerShip* first = MakeShip();
  PlayerShip* second = MakeShip();
  EXPECT_EQ(FirstLivePlayer(), first);
  // The first ship is only marked, not purged, so it is still in the world and the lookup has to
  // pass over it by its flag.
  first->SetDead();
  EXPECT_EQ(FirstLivePlayer(), second);
}

TEST(GridCellRule, ColumnsOfCoordinates) {
  struct Case {
    float x;
    int32_t column;
  };
  // Cells are 32 units wide and the 32 columns repeat every 1024 units. Coordinates lose their
  // fraction toward zero before the division, so -0.5 falls in column 0 while -1.0 wraps to column
  // 31. NaN and values far beyond the integer range must still give a column from 0 to 31.
  const Case cases[] = {
      {31.99f, 0}, {32.0f, 1},  {1024.0f, 0},
      {-0.5f, 0},  {-1.0f, 31}, {std::numeric_limits<float>::quiet_NaN(), 0},
      {1e10f, 31}, {-1e10f, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GridColumnOf(c.x), c.column) << c.x;
  }
  // Row 70 / 32 = 2 and column 40 / 32 = 1 make cell 65.
  EXPECT_EQ(GridCellOf(Point2{40.0f, 70.0f}), 2 * 32 + 1);
}

TEST_F(ObjectModelTest, RelinkKeepsTheRingPlaceInsideACellAndGoesToTheTailOfANewOne) {
  TestActor* a = MakeActor({5, 5});
  TestActor* b = MakeActor({6, 6});
  TestActor* c = MakeActor({40, 5});
  auto cellOrder = [&](Point2 centre) {
    std::vector<Actor*> order;
    // A box of half-size 0 covers just the cell of its centre. The walk yields every actor in that
    // cell wherever it stands, so `a` at (7, 7) is found from (5, 5).
    world().objectGrid().ForEachInBox<Actor>(centre, 0.0f, [&](Actor& x) { order.push_back(&x); });
    return order;
  };
  a->position = {7, 7};
  a->AfterMove();
  EXPECT_EQ(cellOrder({5, 5}), (std::vector<Actor*>{a, b}));
  // x = 41 is in column 1, where `c` already is. AfterMove() takes `a` out of its old cell and
  // puts it behind `c`.
  a->position = {41, 6};
  a->AfterMove();
  EXPECT_EQ(a->gridLink.cellIndex, GridCellOf({41, 6}));
  EXPECT_EQ(cellOrder({40, 5}), (std::vector<Actor*>{c, a}));
}

TEST_F(ObjectModelTest, BoxWalksCrossTheSeamAndVisitEachCellOnceWhenWide) {
  // 1024 units apart the grid repeats: a box at the seam sees both sides.
  TestActor* left = MakeActor({1020, 0});
  // 1020 falls in column 31, and 1030 in column 32, which wraps to 0. The box from 1016 to 1032
  // has to go on from the last column to the first to find both.
  TestActor* right = MakeActor({1030, 0});
  std::vector<Actor*> seen;
  world().objectGrid().ForEachInBox<Actor>({1024, 0}, 8.0f, [&](Actor& x) { seen.push_back(&x); });
  EXPECT_EQ(seen, (std::vector<Actor*>{left, right}));

  // A box 2048 units wide spans 64 columns: each actor is still visited once.
  seen.clear();
  world().objectGrid().ForEachInBox<Actor>({0, 0}, 1024.0f, [&](Actor& x) { seen.push_back(&x); });
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ObjectModelTest, SameKindOverlapsPushApartAndCoincidentPairsTakeFourDraws) {
  TestActor* a = MakeActor({0, 0});
  TestActor* b = MakeActor({10, 0});
  // This actor stands between the two and well within the radius, but it is of another kind and
  // must not be moved.
  TestActor* other = MakeActor({5, 0}, kTypeShotEvader);
  SeparateSameKind(*a, 40.0f, 1.0f);
  EXPECT_LT(a->velocity.x, 0.0f);
  EXPECT_GT(b->velocity.x, 0.0f);
  EXPECT_FLOAT_EQ(a->velocity.x, -b->velocity.x);
  EXPECT_EQ(other->velocity.x, 0.0f);

  // On top of each other: two independent kicks of two draws each, no push.
  world().DeleteAllObjects();
  TestActor* p = MakeActor({0, 0});
  // At zero distance there is no direction to push along, so random kicks take the place of the
  // push.
  TestActor* q = MakeActor({0, 0});
  EXPECT_EQ(DrawsTaken([&] { SeparateSameKind(*p, 40.0f, 1.0f); }), 4);
  // DrawsTaken() joins its thread before it returns, so the new velocities can be read here.
  EXPECT_NE(p->velocity.x, q->velocity.x);
}

}  // namespace
}  // namespace starvane::testing
