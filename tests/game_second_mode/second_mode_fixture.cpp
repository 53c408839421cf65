/*
 * Gives second-mode tests a small, repeatable world and a written record of what happens in it.
 * Sound requests go to one shared log and the calls made on test entities to another, so a test
 * can compare whole sequences of strings. ResetSecondModeWorld installs the test tuning, empties
 * the lists and then the logs; SecondModeTest runs it before each test and clears the entities
 * afterwards. Code that wants other tuning, such as a scene with authored data, resets first and
 * then installs its own.
 */
#include "tests/game_second_mode/second_mode_fixture.h"

#include <fmt/format.h>

#include "game/core/random.h"
#include "game/core/title_data.h"
#include "game/core/title_image.h"
#include "game/objects/object_tuning.h"
#include "game/second_mode/entity_drawing.h"
#include "game/second_mode/game_events.h"
#include "game/second_mode/world_state.h"
#include "sound/engine/sound_system.h"
#include "tests/game_display/display_fixture.h"
#include "tests/game_display/title_data_support.h"

namespace starvane {

// The sound interface stands in whole, so the engine's own file is never linked: the
// second mode's requests are recorded, the rest does nothing.
void PlaySecondaryCue(int32_t id) {
  // Each request becomes one string, so cue 46 is logged as "cue 46". Tests match these strings
  // exactly, so a change of wording here breaks them.
  testing::SoundCalls().push_back(fmt::format("cue {}", id));
}
void PlayPrimaryCue(int32_t id) {
  testing::SoundCalls().push_back(fmt::format("primary cue {}", id));
}
void SetPrimaryCueParam(int32_t id, float value) {
  testing::SoundCalls().push_back(fmt::format("primary var {} = {}", id, value));
}
void SetSecondaryCueParam(int32_t id, float value) {
  testing::SoundCalls().push_back(fmt::format("var {} = {}", id, value));
}
void StartSoundThread() {}
void InitSoundSystem() {}
void ResolveCueNames() {}
void StartSoundBanks() {}
void ResetSoundOwnerSlots() {}
void SetGameMusic(uint8_t /*inGame*/) {}
void ClaimSoundOwnerSlot(OwnerKey /*key*/, int32_t /*value*/) {}
void UpdateSoundOwnerSlots() {}
void UpdateSoundBanks() {}

// InitGameWorld binds the authored data.
const TitleData& GetTitleData() {
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid and later calls do not build the image again.
  static const TitleData data(testing::BuiltTitleImage());
  return data;
}

namespace testing {

// Many values are sums of powers of two, so products of them carry no rounding and tests can
// compare with EXPECT_EQ. Members not named keep the defaults of SecondModeTuning. The designated
// initialisers must follow the order in which the structs declare their members.
SecondModeTuning TestTuning() {
  SecondModeTuning t;
  // The arena is centred on the origin, 200 wide and 100 high. Tests place entities by these
  // edges, for example a shot at x = 120 to be outside, so moving an edge means checking those
  // positions too.
  t.world = {.materialiseRate = 4.0f,
             .motionScale = 2.0f,
             .arenaMinX = -100.0f,
             .arenaMaxX = 100.0f,
             .arenaMinY = -50.0f,
             .arenaMaxY = 50.0f,
             .drawScaleNormal = 0.5f,
             .drawScaleAlternate = 1.0f,
             .fullTurn = 6.2831853f,
             .wellShapeRadius = 1.0f,
             .wellShapeAngleScale = 1.0f / 24.0f,
             .swarmerShapeRadius = 8.0f,
             .swarmerShapeAngleScale = 1.0f / 12.0f,
             .firstSpawnDelay = 3.0f,
             .craftRadius = 6.0f};
  t.slots = {.levelScale = 0.25f, .levelLow = -1.0f, .levelHigh = 2.0f};
  // Friction, glowScale and minGlow together set how long a shard lives: it stops glowing below a
  // speed of 0.125 / 0.25 = 0.5 after friction. Changing one of them alters the frame counts that
  // the shard tests expect.
  t.shards = {.life = 1.0f,
              .friction = 0.5f,
              .glowScale = 0.25f,
              .heatStart = 1.0f,
              .heatScale = 0.5f,
              .heatWhite = 0.75f,
              .minGlow = 0.125f,
              .radius = 1.0f,
              .debrisRingStep = 0.5f,
              .burstBase = 0.5f,
              .red = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f},
              .green = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f},
              .blue = {0.25f, 0.25f, 0.25f, 0.75f, 0.75f, 0.75f}};
  t.shots.shotRadius = 2.0f;
  t.shots.homingShotRadius = 3.0f;
  t.shots.sparkSpeed = 4.0f;
  t.shots.homingTurn = 1.0f;
  t.shots.craftShotSpeed = 8.0f;
  // Taken in pairs, the points are three segments: a line along the x axis from -4 to 4 and two
  // short strokes back from its tip, so the shape points along +x.
  t.shots.playerShotShape = {{{-4, 0}, {4, 0}, {4, 0}, {2, -1}, {4, 0}, {2, 1}}};
  t.shots.homingShotShape = {{{4, 0}, {-2, -2}, {-2, -2}, {-2, 2}, {-2, 2}, {4, 0}}};
  // turnsPerRadian and radiansPerTurn are reciprocals, 1 / 2π and 2π, and must stay so for a
  // conversion there and back to keep the angle.
  t.craft = {.stickActiveThreshold = 0.25f,
             .thrust = 0.5f,
             .friction = 0.75f,
             .turnsPerRadian = 0.15915494309189535,
             .radiansPerTurn = 6.283185307179586,
             .turnRate = 0.25f,
             .exhaustBackAngle = 3.1415927f,
             .exhaustSpreadCentre = 0.5f,
             .bombPressThreshold = 0.5f,
             .bombBurstSpeed = 4.0f,
             .respawnShield = 2.0f,
             .shieldCircleRadius = 10.0f,
             .enemyDebrisSpeed = 3.0f,
             .lossBurstSpeedStep = 2.0f,
             .outline = {8.0f, -4.0f, 5.0f, -6.0f, 3.0f, 2.0f, -3.0f, -2.0f, -3.0f, -5.0f},
             .fireCooldownFloor = 0.0f,
             .shotDrawScale = 1.5f,
             .twinSpread = 0.125f,
             .fanSpreadInner = 0.125f,
             .fanSpreadOuter = 0.375f,
             .standardCooldown = 0.125f,
             .kind1CooldownBasic = 0.0625f,
             .kind1CooldownUpgraded = 0.03125f};
  t.draw = {.coreGain = 0.5f,
            .coreWhite = 0.25f,
            .glowGainA = 0.75f,
            .glowGainB = 0.5f,
            .materialisePeriod = 1.0f,
            .materialiseGrowth = 0.5f,
            .materialiseFold = 2.0f,
            .materialiseMinBright = 0.0625f,
            .shardStreakScale = 2.0f,
            .shardStreakWidth = 0.5f,
            .border = {0.25f, 0.5f, 1.0f, 0.75f},
            .borderGlowWidth = 4.0f,
            .borderCoreWidth = 1.0f,
            .lineTexLow = 0.0625f,
            .lineTexHigh = 0.9375f};
  t.enemies = TestEnemyTuning();
  return t;
}

EnemyTuning TestEnemyTuning() {
  EnemyTuning e;
  // threatRadiusSq is a squared distance: 400 stands for 20 units, so a shot 10 away is a threat
  // and one 100 away is not.
  e.hunters = {.chaseMinDistance = 4.0f,
               .chaserAccel = 0.5f,
               .chaserFriction = 0.75f,
               .dodgerAccel = 0.25f,
               .dodgerSpin = 0.125f,
               .threatRadiusSq = 400.0f,
               .headingWeight = 0.5f,
               .dodgeFloor = 0.0625f,
               .dodgeKnee = 0.75f,
               .titleTextScale = 2.0f,
               .dodgeStrength = 2.0f,
               .fragmentAccel = 0.25f,
               .fragmentWobble = 0.5f,
               .swarmerAccel = 0.5f,
               .swarmerFriction = 0.5f,
               .shimmerRate = 0.5f,
               .shimmerDepth = 0.25f,
               .swarmerRed = 0.5f,
               .swarmerGreen = 0.25f,
               .explodeDebrisSpeed = 3.0f,
               .smallExplodeDebrisSpeed = 2.0f,
               .chaserRadius = 4.0f,
               .dodgerRadius = 5.0f,
               .fragmentRadius = 3.0f,
               .swarmerRadius = 2.0f};
  e.splitter = {.accel = 0.5f,
                .friction = 0.5f,
                .rockRate = 0.125f,
                .radius = 6.0f,
                .debrisSpeed = 2.0f,
                .splitStep = 1.0f / 3.0f,
                .fragmentLaunchSpeed = 8.0f,
                .fragmentRed = 1.0f,
                .fragmentGreen = 0.5f,
                .fragmentDrawScale = 0.75f};
  e.well = {.green = 0.5f,
            .blue = 0.25f,
            .radiusBase = 4.0f,
            .radiusPerMass = 2.0f,
            .pulseRadius = 4.0f,
            .shardSpeed = 4.0f,
            .spinPerMass = 0.125f,
            .spinBase = 0.0625f,
            .pulseAmplitude = 0.125f,
            .flickerRate = 0.125f,
            .warnFlickerDepth = 0.5f,
            .warnGreen = 0.5f,
            .warnBlue = 0.5f,
            .shapeScale = 0.125f,
            .burstDebrisSpeed = 4.0f,
            .enemyDebrisSpeed = 3.0f,
            .accel = 0.25f,
            .friction = 0.5f,
            .swarmerLaunchSpeed = 8.0f,
            .swarmerSpreadStep = 0.1f,
            .growthPerMass = 0.25f,
            .pullRange = 40.0f,
            .forceNumerator = 1.0f,
            .forceDistanceScale = 0.125f,
            .forceCap = 0.5f,
            .shotPullFactor = 2.0f,
            .swirlGain = 1.0f,
            .swirlBase = 0.25f,
            .swirlScale = 0.5f,
            .wellOnWellFactor = 0.5f,
            .impulseRadiusSq = 900.0f,
            .impulseSpeed = 8.0f,
            .shardImpulseFactor = 0.5f};
  // A reference, not a copy: the assignments below write straight into e, which is what the
  // function returns.
  SpawnerTuning& s = e.spawner;
  s.firstSpawnDelay = 3.0f;
  s.difficultyStep = 1.0f;
  s.upgradeDifficulty = 50.0f;
  s.spawnIntervalBase = 2.0f;
  s.spawnIntervalRate = 0.0625f;
  s.intervalAtStart = 1.5;
  s.trickleIntervalMin = 0.5f;
  s.trickleIntervalFloor = 0.25;
  s.cornerIntervalRate = 0.125f;
  s.cornerIntervalMin = 0.5f;
  s.cornerIntervalFloor = 0.375;
  s.cornerIntervalScale = 2.0f;
  s.splitterWaveScale = 1.5f;
  s.cornerWavesEndScale = 4.0f;
  s.waveIntervalMin = 0.5f;
  s.waveIntervalFloor = 0.3125;
  s.waveEndScale = 3.0f;
  s.earlyDifficulty = 4.0f;
  s.earlyDodgerChance = 0.5f;
  s.advancedDifficulty = 10.0f;
  s.midChaserChance = 0.5f;
  // The three cuts rise in equal steps and split the range from 0 to 1 into quarters. Keep them
  // ascending.
  s.kindCut1 = 0.25f;
  s.kindCut2 = 0.5f;
  s.kindCut3 = 0.75f;
  s.midCornerChance = 0.125f;
  s.midWaveDifficulty = 6.0f;
  s.midWaveChance = 0.125f;
  s.coinChance = 0.5f;
  s.extraNearDifficulty = 20.0f;
  s.extraDifficulty = {30.0f, 40.0f, 50.0f, 60.0f, 70.0f};
  s.lateCornerChance = 0.125f;
  s.cornerWaveCut = 0.125f;
  s.ringWaveCut = 0.25f;
  s.assaultCut = 0.375f;
  s.waveKindCut1 = 0.25f;
  s.waveKindCut2 = 0.5f;
  s.waveTierDifficulty1 = 15.0f;
  s.waveTierDifficulty2 = 25.0f;
  s.waveTierDifficulty5 = 80.0f;
  s.waveTierScale1 = 1.5f;
  s.waveTierScale4 = 4.0f;
  s.waveTierScale5 = 5.0f;
  s.assaultTierDifficulty = {20.0f, 35.0f, 45.0f};
  // The zones nest inside the test arena: this one reaches 60 by 30 from the centre, the corners
  // 90 by 40, the ring clamps 95 by 45 and the arena itself 100 by 50.
  s.ringZoneMinX = -60.0f;
  s.ringZoneMaxX = 60.0f;
  s.ringZoneMinY = -30.0f;
  s.ringZoneMaxY = 30.0f;
  s.lookAheadTime = 2.0f;
  s.ringOneRadius = 20.0f;
  s.ringTwoRadius = 30.0f;
  s.ringThreeRadius = 40.0f;
  s.ringThreeDifficulty = 50.0f;
  s.ringThreeFactor = 1.5f;
  s.waveExtraDifficulty = {40.0f, 50.0f, 60.0f};
  s.spawnDistanceFar = 50.0f;
  s.spawnDistanceNear = 20.0f;
  // The spans equal the width and height of the arena in TestTuning, 200 by 100, and have to
  // change with it.
  s.spawnSpanX = 200.0f;
  s.spawnSpanY = 100.0f;
  s.cornerMinX = -90.0f;
  s.cornerMaxX = 90.0f;
  s.cornerMinY = -40.0f;
  s.cornerMaxY = 40.0f;
  s.ringClampLowX = -95.0f;
  s.ringClampHighX = 95.0f;
  s.ringClampLowY = -45.0f;
  s.ringClampHighY = 45.0f;
  return e;
}

std::vector<std::string>& SoundCalls() {
  static std::vector<std::string> calls;
  return calls;
}

// One log serves all the entities, so its order is the order of calls across them. Entities write
// to it even while being destroyed.
std::vector<std::string>& EntityLog() {
  static std::vector<std::string> log;
  return log;
}

// Flags and position belong to the base class, so they are assigned in the body; a member
// initialiser list can only name this class's own members.
TestEntity::TestEntity(std::string entityName, uint32_t entityFlags, Point2 at, float r)
    : name(std::move(entityName)), radius(r) {
  flags = entityFlags;
  position = at;
}

// The entry tells a test when the entity was really destroyed, as opposed to only being flagged
// dead.
TestEntity::~TestEntity() {
  EntityLog().push_back("destroy " + name);
}

// An empty shape gives null and a count of 0, since data() of an empty vector need not be null.
// Otherwise the pointer leads into the entity's own vector and holds only until that vector
// changes or the entity goes.
int32_t TestEntity::GetShape(const Point2** points) {
  *points = shape.empty() ? nullptr : shape.data();
  return static_cast<int32_t>(shape.size());
}

void TestEntity::Update() {
  // Logged before the callback runs, so whatever the callback causes appears after this entry.
  EntityLog().push_back("update " + name);
  // Calling an empty std::function throws, so an entity without a callback has to be skipped.
  if (onUpdate) {
    onUpdate(*this);
  }
}

void TestEntity::OnWallHit(uint32_t sides) {
  EntityLog().push_back(fmt::format("wall {} {}", name, sides));
}

void TestEntity::OnTouchCraft(Entity*) {
  EntityLog().push_back("touch " + name);
}

void TestEntity::OnCollide(Entity* other) {
  EntityLog().push_back(fmt::format("collide {} with {}", name, NameOf(other)));
}

// Without a callback the entity only records the hit and stays alive. A test that wants it to die,
// or to react in some other way, does so in onShot.
void TestEntity::OnShot(Entity* shot) {
  EntityLog().push_back(fmt::format("shot {} by {}", name, NameOf(shot)));
  if (onShot) {
    onShot(*this);
  }
}

int32_t TestCraft::GetShape(const Point2** points) {
  *points = shape.empty() ? nullptr : shape.data();
  return static_cast<int32_t>(shape.size());
}

// Replaces Craft's own handling without calling it, so a contact leaves a log entry and has no
// other effect on this craft.
void TestCraft::OnCollide(Entity* other) {
  EntityLog().push_back("craft touched by " + NameOf(other));
}

std::string NameOf(Entity* entity) {
  // The cast gives null both for a null entity and for a real game type, so both read as "?". That
  // is why a PlayerShot hitting a test entity is logged as "shot enemy by ?".
  auto* test = dynamic_cast<TestEntity*>(entity);
  return test != nullptr ? test->name : "?";
}

std::vector<std::string> Names(const EntityList& list) {
  std::vector<std::string> names;
  // Walks the addresses of the links rather than the entities, so that at the end link is the
  // address of the null link that closes the list. For an empty list that is the head itself.
  Entity* const* link = &list.head;
  for (; *link != nullptr; link = &(*link)->next) {
    names.push_back(NameOf(*link));
  }
  // The tail must address the closing link, or an entity appended through it would be lost from
  // the chain. EXPECT does not stop the test, so the names are still returned.
  EXPECT_EQ(list.tail, link) << "the tail addresses the last link word";
  return names;
}

// Counts whatever is linked, including entities flagged dead but not yet removed. Unlike Names, it
// does not check the tail.
size_t Count(const EntityList& list) {
  size_t n = 0;
  for (const Entity* e = list.head; e != nullptr; e = e->next) {
    ++n;
  }
  return n;
}

RenderPassHooks SecondModeHooks() {
  RenderPassHooks h;
  h.drawObjectLists = &Nothing;
  h.drawShards = &DrawShards;
  h.drawEntities = &DrawEntities;
  // A lambda without captures converts to a plain function pointer; this one hands the pass an
  // empty set of vertices.
  h.particles = [] { return ParticleVertexData{}; };
  h.drawStarField = &Nothing;
  h.waitForGridStep = &Nothing;
  h.drawGrid = &NoGrid;
  h.drawArenaBorder = &DrawArenaBorder;
  h.drawFloatingTexts = &Nothing;
  h.drawFrontEnd = &Nothing;
  h.paintCurrentScreen = &Nothing;
  h.drawFrontEndOverlay = &Nothing;
  return h;
}

void ResetSecondModeWorld() {
  // The tuning goes in first, so the later steps here already run with the test values.
  SetSecondModeTuning(TestTuning());
  // The sticks' dead zone, whose radius is the craft's deflection threshold.
  ObjectTuning objects;
  objects.clampLow = 0.0f;
  objects.clampHigh = 1.0f;
  objects.ship.deadZone = TestTuning().craft.stickActiveThreshold;
  SetObjectTuning(objects);
  BuildCraftShapes();
  // The scale is a power of two, so scaling a draw by it is exact: 16384 gives 0.5.
  SetRandomTuning({.unitScale = 1.0f / 32768.0f, .signedRange = 2.0f});
  ClearEntityLists(GetEntityLists());
  ClearSoundSlots();
  // A velocity moves an entity by velocity x step x motionScale, so at 1/16 and 2 a speed of 8
  // covers exactly one unit a frame.
  WorldFrameStep = kTestFrameStep;
  WorldDrawScale = 1.0f;
  BombFlash = 0;
  SoundCalls().clear();
  // The logs are emptied after the lists, because destroying leftover test entities writes
  // "destroy" entries that would otherwise open the next test's log.
  EntityLog().clear();
}

void SecondModeTest::SetUp() {
  ResetSecondModeWorld();
}

void SecondModeTest::TearDown() {
  // Tests can leave the entities they added to this call. It also removes those whose callbacks
  // refer to a test's local variables before another test begins.
  ClearEntityLists(GetEntityLists());
}

}  // namespace testing
}  // namespace starvane
