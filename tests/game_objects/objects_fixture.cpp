/*
 * Sets up the world the object tests run in, with helpers to fill it, drive it and measure it.
 * Before each test SetUp() installs the authored tuning, resets the object world and returns the
 * shared game flow, pad, HUD flashes and recorder to a known start; TearDown() resets the world
 * again. Tests then place ships and actors, write raw pad values and step the world, and read the
 * outcome from the object lists, the recorder and the counters of the test actors. Nearly all of
 * this state is global, so whatever one test leaves behind reaches the next unless SetUp() puts it
 * back.
 */
#include "tests/game_objects/objects_fixture.h"

#include <array>
#include <thread>

#include "console/crt/rand.h"

#include "game/core/arena.h"
#include "game/core/control_settings.h"
#include "game/core/controllers.h"
#include "game/core/frame_step.h"
#include "game/core/game_flow_state.h"
#include "game/core/random.h"
#include "game/core/strings.h"
#include "game/display/floating_texts.h"
#include "game/frontend/hud_flash.h"
#include "game/objects/enemy_tuning.h"
#include "game/objects/kills.h"
#include "game/objects/pickup.h"
#include "game/objects/projectile.h"
#include "game/objects/spawn_tuning.h"
#include "tests/game_display/title_data_support.h"

namespace starvane::testing {
namespace {

// The inverse of the scaling in SetPad(): a stick given as 1.0 is stored as 32767 and read back as
// 1.0.
constexpr float kStickUnit = 1.0f / 32767.0f;
constexpr float kTriggerUnit = 1.0f / 255.0f;

const TitleData& AuthoredData() {
  // Built on first use and kept for the whole run, since SetUp() needs it before each test.
  static const TitleData data(BuiltTitleImage());
  return data;
}

}  // namespace

Recorder& Recorded() {
  static Recorder recorder;
  return recorder;
}

int32_t TestActor::destroyed = 0;

const Point2* TestShape() {
  // Static, so the pointer stays good for as long as an actor or pickup holds it.
  static const std::array<Point2, 16> shape = {{
      {-8, -8},
      {8, -8},
      {8, -8},
      {8, 8},
      {8, 8},
      {-8, 8},
      {-8, 8},
      {-8, -8},
      {-8, -8},
      {8, 8},
      {-8, 8},
      {8, -8},
      {0, -8},
      {0, 8},
      {-8, 0},
      {8, 0},
  }};
  return shape.data();
}

TestActor::TestActor(Point2 position_, int32_t typeId_, float radius_) : Actor(position_, typeId_) {
  flags |= kHostile;
  radius = radius_;
  shape = TestShape();
  shapePointCount = 16;
  colour = Colour{0.2f, 0.6f, 1.0f, 1.0f};
}

TestActor::~TestActor() {
  ++destroyed;
}

void TestActor::Update() {
  if (onUpdate) {
    onUpdate(*this);
  }
}

void TestActor::Kill(GameObject* killer, float /*damage*/) {
  // Counts calls, not deaths, so a test can tell when an actor was killed twice or was marked dead
  // without a kill.
  ++kills;
  lastKiller = killer;
  KillEnemy(*this, killer, GetObjectTuning().kills.explosionSpeed);
}

void ObjectsTest::SetUp() {
  const TitleData& data = AuthoredData();
  SetRandomTuning(BindRandomTuning(data));
  SetArenaTuning(BindArenaTuning(data));
  SetStringTables(BindStringTables(data));
  SetLanguage(0);
  SetInputTuning(InputTuning{.stickOffset = 0.0f,
                             .stickScaleX = kStickUnit,
                             .stickScaleY = kStickUnit,
                             .triggerScale = kTriggerUnit});
  InitFloatingTexts(BindFloatingTextTuning(data));
  SetFrameStep(1.0f / 60.0f);
  // The fixture's own copy. A test that changes it through tuning() has to install it again with
  // ApplyTuning().
  tuning_ = BindObjectTuning(data);
  SetEnemyTuning(BindEnemyTuning(data));
  ApplyTuning();
  SetSpawnTuning(BindSpawnTuning(data));
  world().Reset();
  // A failure here leaves this function at once, and the test body is then not run.
  ASSERT_TRUE(world().InitGrids());

  InitControllers();
  GameFlowState& flow = GetGameFlowState();
  flow = GameFlowState{};
  flow.gameState = GameState::Playing;
  flow.playingController = 0;
  ResetControlSettings(0);
  GetController(0)->connected = 1;
  LivesFlash = 0.0f;
  BombsFlash = 0.0f;
  Recorded() = Recorder{};
  // The counter is static and still holds what earlier tests added.
  TestActor::destroyed = 0;
}

void ObjectsTest::TearDown() {
  world().Reset();
}

PlayerShip* ObjectsTest::MakeShip(Point2 position) {
  auto* ship = world().Make<PlayerShip>(position);
  ship->flags &= ~kSpawning;
  ship->spawnIn = 1.0f;
  ship->invulnerableTime = 0.0f;
  return ship;
}

TestActor* ObjectsTest::MakeActor(Point2 position, int32_t typeId, float radius) {
  return world().Make<TestActor>(position, typeId, radius);
}

void ObjectsTest::SetPad(float lx, float ly, float rx, float ry, float lt, float rt,
                         uint16_t buttons) {
  // The cast drops the fraction, so 0.5 becomes 16383. Inputs must stay within -1 to 1, or the
  // product does not fit the 16-bit field.
  auto axis = [](float v) { return static_cast<int16_t>(v * 32767.0f); };
  console::xam::XInputGamepad& pad = GetController(0)->platformState.gamepad;
  pad.thumbLX = axis(lx);
  pad.thumbLY = axis(ly);
  pad.thumbRX = axis(rx);
  pad.thumbRY = axis(ry);
  pad.leftTrigger = static_cast<uint8_t>(lt * 255.0f);
  pad.rightTrigger = static_cast<uint8_t>(rt * 255.0f);
  pad.buttons = buttons;
}

void ObjectsTest::Step() {
  StepObjects();
}

int32_t CountList(ListId id) {
  int32_t count = 0;
  GetObjectWorld().list(id).ForEach<GameObject>([&count](GameObject&) { ++count; });
  return count;
}

int32_t DrawsTaken(const std::function<void()>& operation) {
  // Four values of 15 bits each make a chance match at a wrong place in the sequence very
  // unlikely.
  constexpr int32_t kProbe = 4;
  constexpr int32_t kLongest = 100000;
  int32_t after[kProbe] = {};
  std::thread([&] {
    operation();
    // Drawn right after the operation on the same thread, these show how far the generator has
    // moved. If the operation took 4 values, they are the fifth to the eighth of the sequence and
    // are found at index 4.
    for (int32_t& value : after) {
      value = console::crt::rand();
    }
  }).join();
  std::vector<int32_t> sequence;
  uint32_t seed = 1;
  for (int32_t i = 0; i < kLongest + kProbe; ++i) {
    // Repeats the C runtime's generator from seed 1. The seed has to be unsigned 32-bit, as the
    // sequence relies on the wrap-around.
    seed = seed * 214013u + 2531011u;
    sequence.push_back(static_cast<int32_t>((seed >> 16) & 0x7FFF));
  }
  for (int32_t start = 0; start < kLongest; ++start) {
    if (std::equal(after, after + kProbe, sequence.begin() + start)) {
      return start;
    }
  }
  // No match: the operation drew 100000 values or more, or it changed the seed.
  return -1;
}

}  // namespace starvane::testing
