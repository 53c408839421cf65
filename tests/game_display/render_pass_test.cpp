// The render pass's order of targets, clears, blends and batches, on a recording device,
// with the other subsystems' drawing replaced by hooks that note themselves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "console/gfx/objects.h"
#include "game/core/game_flow_state.h"
#include "game/display/display_device.h"
#include "game/display/glow_targets.h"
#include "game/display/quad_batch.h"
#include "game/display/render_pass.h"
#include "game/display/render_resources.h"
#include "game/display/shape_outline.h"
#include "tests/game_display/display_fixture.h"

namespace starvane::testing {
namespace {

using ::testing::ElementsAreArray;

// The hooks are lambdas without captures, so what they need is kept in globals that SetUp fills
// before each test.
RecordingDevice* g_recorder = nullptr;
ParticleVertexData g_particles;

// Writes into the list that the device uses for its own clears, resolves and draws, so one
// comparison checks the order of hooks and device calls together.
void Note(const std::string& what) {
  g_recorder->events.push_back(what);
}

// Two hooks make geometry as well as a note, so that the batches behind them have something to
// draw; the rest only leave their mark in the order.
RenderPassHooks NotingHooks() {
  RenderPassHooks h;
  h.drawObjectLists = [] {
    Note("objects");
    const Colour c{1.0f, 0.5f, 0.25f, 1.0f};
    // The shape is batched, not drawn at once: its two glow quads appear only after the
    // object-glow target has been cleared, later than the note.
    DrawObjectShape(0.0f, 0.0f, 10.0f, 0.0f, c, c, c);
  };
  h.drawShards = [] { Note("shards"); };
  h.drawEntities = [] { Note("entities"); };
  h.particles = [] { return g_particles; };
  h.drawStarField = [] { Note("stars"); };
  h.waitForGridStep = [] { Note("wait for grid"); };
  h.drawGrid = [](bool playing) { Note(fmt::format("grid playing={}", playing)); };
  h.drawArenaBorder = [] { Note("arena border"); };
  h.drawFloatingTexts = [] { Note("floating texts"); };
  h.drawFrontEnd = [] {
    Note("front end");
    // The quad is reserved after the note, so it can only show in the draws that follow: the
    // darken and the add draw, of one quad each. Its positions do not matter, as the events show
    // counts.
    Vertex2D* v = QuadBatchReserve(FrontEndBatch(), 4);
    for (int i = 0; i < 4; ++i) {
      v[i] = {float(i), float(i), 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    }
  };
  h.paintCurrentScreen = [] { Note("screen painter"); };
  h.drawFrontEndOverlay = [] { Note("overlay"); };
  return h;
}

class RenderPassTest : public DisplayFixture {
 protected:
  // The base class goes first because it makes the display whose device is noted here and used for
  // the two buffers.
  void SetUp() override {
    DisplayFixture::SetUp();
    g_recorder = &device();
    SetRenderPassHooks(NotingHooks());
    // Particles left over from an earlier test would add draws and shift the indices that the
    // tests below use.
    g_particles = {};
    // Room for three particles: one quad each in the glow buffer and two each in the sharp one,
    // which become the 3 and 6 quads of the expected events. The vertices are left unwritten,
    // since the events show only how many quads are drawn.
    glow_ = console::gfx::CreateVertexBuffer(GetDevice(), 4 * 3 * kVertex2DStride, 0, 0);
    sharp_ = console::gfx::CreateVertexBuffer(GetDevice(), 8 * 3 * kVertex2DStride, 0, 0);
  }

  void TearDown() override {
    // The buffers are released while the display they were made on still stands.
    console::gfx::ReleaseResource(glow_);
    console::gfx::ReleaseResource(sharp_);
    DisplayFixture::TearDown();
  }

  // Three particles, in buffers of the particle system's sizes.
  void GiveParticles() { g_particles = {3, glow_, sharp_}; }

  // Sets the state before the reset and the draw, because the pass picks its steps from it. The
  // result is a copy of everything noted since the list was last cleared, not just this frame, so
  // a caller that compares it clears the list first.
  std::vector<std::string> Frame(uint8_t gameMode = 0, GameState state = GameState::FrontEnd) {
    GetGameFlowState().gameMode = gameMode;
    GetGameFlowState().gameState = state;
    ResetFrameState();
    RenderFrame();
    return device().events;
  }

  console::gfx::VertexBuffer* glow_ = nullptr;
  console::gfx::VertexBuffer* sharp_ = nullptr;
};

// The pass up to the grid: glows, composites, particles and stars.
std::vector<std::string> Opening(bool particles) {
  // The target is cleared and resolved even without particles, because the composite samples its
  // texture in every frame; only the draw depends on them.
  std::vector<std::string> e = {"clear particle-glow"};
  if (particles) {
    e.push_back("draw particle-glow tex=line vs=scene blend=alpha-add quads=3");
  }
  e.insert(e.end(), {
                        "resolve particle-glow -> particle-glow-texture",
                        "objects",
                    });
  return e;
}

void Append(std::vector<std::string>* to, std::initializer_list<std::string> more) {
  to->insert(to->end(), more);
}

// Builds the event list from four facts about the frame. `playing` is also true while paused, so a
// paused second mode skips the wait for the grid but still shows the arena border.
std::vector<std::string> Expected(bool particles, bool secondMode, bool paused, bool playing) {
  std::vector<std::string> e = Opening(particles);
  if (secondMode) {
    Append(&e, {"shards", "entities"});
  }
  Append(&e, {"clear object-glow", "draw object-glow tex=line vs=scene blend=alpha-add quads=2",
              "resolve object-glow -> object-glow-texture", "clear back",
              "draw back tex=particle-glow-texture vs=particle-composite blend=add quads=1"});
  if (particles) {
    // Two sharp quads for each of three particles, drawn straight to the back buffer after their
    // glow has been composed.
    Append(&e, {"draw back tex=line vs=scene blend=alpha-add quads=6"});
  }
  Append(&e, {"stars"});
  if (!paused) {
    Append(&e, {"wait for grid"});
  }
  // The grid is told it is playing only in the first mode; in the second mode it gets false even
  // during play.
  Append(&e, {fmt::format("grid playing={}", playing && !secondMode)});
  if (secondMode && playing) {
    Append(&e, {"arena border"});
  }
  Append(&e, {"draw back tex=object-glow-texture vs=glow-composite blend=premultiplied quads=1",
              "floating texts", "draw back tex=line vs=scene blend=alpha-add quads=1", "front end",
              "screen painter", "draw back tex=line vs=scene blend=darken quads=1",
              "draw back tex=line vs=scene blend=add quads=1", "overlay"});
  return e;
}

// Covers the states in the first mode, then the second mode in and out of play, then a frame
// without particles.
TEST_F(RenderPassTest, FollowsTheFrameOrderInEveryCase) {
  struct Case {
    const char* name;
    uint8_t gameMode;
    GameState state;
    bool particles;
  } const cases[] = {
      {"front end", 0, GameState::FrontEnd, true},
      {"starting", 0, GameState::Starting, true},
      {"playing", 0, GameState::Playing, true},
      {"paused", 0, GameState::Paused, true},
      {"game over", 0, GameState::GameOver, true},
      {"second mode", 1, GameState::Playing, true},
      {"second mode paused", 1, GameState::Paused, true},
      {"second mode in the front end", 1, GameState::FrontEnd, true},
      {"no particles", 0, GameState::FrontEnd, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The device keeps its events from frame to frame, so each case starts with an empty list.
    device().events.clear();
    g_particles = {};
    if (c.particles) {
      GiveParticles();
    }
    // Starting and GameOver count as out of play, like the front end.
    const bool inGame = c.state == GameState::Playing || c.state == GameState::Paused;
    EXPECT_THAT(Frame(c.gameMode, c.state),
                ElementsAreArray(
                    Expected(c.particles, c.gameMode != 0, c.state == GameState::Paused, inGame)));
  }
}

TEST_F(RenderPassTest, ComposesOverTheWholeBackBufferInPixels) {
  Frame();
  // SetUp leaves no particles, so draw 0 is the object glow and draw 1 the particle composite.
  // With particles their glow would come first and move this index.
  const RecordedDraw& composite = device().draws.at(1);
  EXPECT_EQ(composite.draw.texture, ParticleGlowTexture()->backend_id());
  // Identity constants: offset 0, scale 1.
  EXPECT_THAT(composite.constants,
              ElementsAreArray({0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f}));
  const std::vector<Vertex2D>& v = composite.vertices;
  // The quad keeps the full 1280 x 720 size but lies one pixel towards the origin, from -1 to 1279
  // and from -1 to 719, while its texture coordinates end at 1.
  EXPECT_EQ(v[0].x, -1.0f);
  EXPECT_EQ(v[0].y, -1.0f);
  EXPECT_EQ(v[2].x, 1279.0f);
  EXPECT_EQ(v[2].y, 719.0f);
  EXPECT_EQ(v[2].u, 1.0f);
  EXPECT_EQ(v[2].v, 1.0f);
}

TEST_F(RenderPassTest, DarkensWithEveryChannelWritten) {
  Frame();
  // The frame ends with the darken draw and then the add draw, so darken is the last but one.
  const RecordedDraw& darken = device().draws.at(device().draws.size() - 2);
  EXPECT_EQ(BlendName(darken.draw.blend), "darken");
  EXPECT_EQ(darken.draw.color_write_mask, kiln::gpu::kColorWriteAll);
  // Screen constants: the 1280 x 720 picture at scale 1.
  EXPECT_FLOAT_EQ(darken.constants[4], 1.0f);
  EXPECT_FLOAT_EQ(darken.constants[5], 1.0f);
}

TEST_F(RenderPassTest, ResetSetsLinearFilteringAndEmptiesTheBatches) {
  // Puts a quad into an open slot first, so that the reset has something to empty.
  QuadBatchBeginSlot(LineBatch());
  QuadBatchReserveQuad(LineBatch());
  ResetFrameState();
  EXPECT_EQ(LineBatch().slotsUsed, 0);
  EXPECT_EQ(LineBatch().base, nullptr);
  // The filters are read from the draws of a real frame, as the sampler state is recorded with
  // each draw.
  RenderFrame();
  for (const RecordedDraw& d : device().draws) {
    EXPECT_EQ(d.draw.sampler.mag_filter, kiln::gpu::TextureFilter::kLinear);
    EXPECT_EQ(d.draw.sampler.min_filter, kiln::gpu::TextureFilter::kLinear);
  }
}

}  // namespace
}  // namespace starvane::testing
