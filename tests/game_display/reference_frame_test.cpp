// A scene drawn through the primitives and the render pass, with the authored title data
// and textures, on the gl plugin: glowing outlines and streaks, particles, stars, walls
// and textured quads, compared with a committed reference image.
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/game_flow_state.h"
#include "game/core/title_data.h"
#include "game/display/blend_words.h"
#include "game/display/display_device.h"
#include "game/display/display_startup.h"
#include "game/display/glow_targets.h"
#include "game/display/primitives.h"
#include "game/display/quad_batch.h"
#include "game/display/quad_geometry.h"
#include "game/display/render_pass.h"
#include "game/display/render_resources.h"
#include "game/display/shape_outline.h"
#include "game/display/view_constants.h"
#include "tests/game_display/display_fixture.h"
#include "tests/game_display/gl_frame.h"
#include "tests/game_display/title_data_support.h"

namespace starvane::testing {
namespace {

constexpr float kPi = 3.14159265f;
constexpr int kParticles = 48;

// Looks the device up on each call, so MakeDisplay must have run before this is used.
void SetBlend(uint32_t word) {
  console::gfx::SetBlendState(GetDevice(), 0, word);
}

// A closed polygon of `sides` corners around (x, y), drawn as an outline of one colour at
// three strengths.
void Polygon(void (*draw)(float, float, float, float, const Colour&, const Colour&, const Colour&),
             float x, float y, float radius, int sides, float turn, Colour c) {
  // The three strengths differ only in alpha: 0.35 outermost, 0.6 next, and the colour's own alpha
  // last.
  const Colour outer{c.r, c.g, c.b, 0.35f}, inner{c.r, c.g, c.b, 0.6f};
  for (int i = 0; i < sides; ++i) {
    // The float factor comes first, so the division by `sides` is not an integer one. Both corners
    // are worked out from the index, so the last side ends a full turn after the first corner and
    // closes the shape: with four sides and turn 0 the corners lie at 0, 90, 180 and 270 degrees.
    const float a0 = turn + 2 * kPi * i / sides, a1 = turn + 2 * kPi * (i + 1) / sides;
    draw(x + radius * std::cos(a0), y + radius * std::sin(a0), x + radius * std::cos(a1),
         y + radius * std::sin(a1), outer, inner, c);
  }
}

// Four shapes go through DrawObjectShape and the last through DrawShapeOutline, so both outline
// paths end up in the picture. A four-sided shape with turn 0 stands on a corner, while a turn of
// kPi / 4 gives it level sides.
void DrawSceneObjects() {
  Polygon(&DrawObjectShape, -320.0f, -120.0f, 32.0f, 4, 0.0f, {0.2f, 0.9f, 1.0f, 1.0f});
  Polygon(&DrawObjectShape, -160.0f, 60.0f, 26.0f, 4, kPi / 4, {1.0f, 0.3f, 0.9f, 1.0f});
  Polygon(&DrawObjectShape, 140.0f, -90.0f, 28.0f, 3, -kPi / 2, {0.3f, 1.0f, 0.4f, 1.0f});
  Polygon(&DrawObjectShape, 0.0f, 0.0f, 16.0f, 5, 0.3f, {1.0f, 1.0f, 0.8f, 1.0f});
  Polygon(&DrawShapeOutline, 320.0f, 110.0f, 36.0f, 6, 0.0f, {1.0f, 0.55f, 0.15f, 1.0f});
}

// Eight segments at 45 degree steps on an ellipse of 60 by 40 around (0, 210). The half vector has
// length 6 and points along the step's angle: step 0 gives centre (60, 210) and half (6, 0), step
// 2 gives (0, 250) and (0, 6).
void DrawSceneShards() {
  for (int i = 0; i < 8; ++i) {
    const float a = 2 * kPi * i / 8;
    const Point2 centre{60.0f * std::cos(a), 210.0f + 40.0f * std::sin(a)};
    const Point2 half{6.0f * std::cos(a), 6.0f * std::sin(a)};
    DrawGlowSegment(centre, half, {1.0f, 0.8f, 0.2f, 1.0f}, 0.5f / 6.0f, 1.0f);
  }
}

// A burst of particles in buffers as the particle system fills them: one soft glow quad
// and two sharp quads each.
ParticleVertexData g_sceneParticles;

// Needs the device, so it runs after MakeDisplay. The values follow from the index alone, with no
// random numbers, because the frame has to come out the same on each run.
ParticleVertexData MakeSceneParticles() {
  ParticleVertexData d;
  d.count = kParticles;
  // 32 bytes is one vertex of eight floats. One quad for each of 48 particles takes 6144 bytes,
  // two quads take 12288.
  d.glowBuffer = console::gfx::CreateVertexBuffer(GetDevice(), 4 * kParticles * 32, 0, 0);
  d.sharpBuffer = console::gfx::CreateVertexBuffer(GetDevice(), 8 * kParticles * 32, 0, 0);
  auto* glow = static_cast<Vertex2D*>(console::gfx::LockVertexBuffer(d.glowBuffer, 0, 0, 0));
  auto* sharp = static_cast<Vertex2D*>(console::gfx::LockVertexBuffer(d.sharpBuffer, 0, 0, 0));
  for (int i = 0; i < kParticles; ++i) {
    const float a = 2 * kPi * i / kParticles;
    // Scatters the radii without a random source: the remainder runs from 0 to 10, so r stays
    // between 30 and about 75.5. Particles 0, 1 and 2 get 30, 61.8 and 43.6.
    const float r = 30.0f + 50.0f * float((i * 7) % 11) / 11.0f;
    const Point2 dir{std::cos(a), std::sin(a)};
    const Point2 p{-300.0f + r * dir.x, 170.0f + r * dir.y};
    // The tail lies 8 units back towards the centre of the burst. As r is at least 30, it never
    // reaches the centre.
    const Point2 tail{p.x - 8.0f * dir.x, p.y - 8.0f * dir.y};
    // Green steps through 0.4, 0.65 and 0.9 as the index goes round by threes.
    const Colour c{1.0f, 0.4f + 0.5f * float(i % 3) / 2.0f, 0.2f, 1.0f};
    // The three quads share one segment and differ in width and colour, the narrowest being white.
    // The last particle writes glow vertices 188 to 191 and sharp vertices 376 to 383, which fills
    // both buffers exactly.
    WriteSegmentQuad(glow + 4 * i, tail, p, dir, 6.0f, 6.0f, kFullUv, c);
    WriteSegmentQuad(sharp + 8 * i, tail, p, dir, 1.0f, 0.5f, kFullUv, c);
    WriteSegmentQuad(sharp + 8 * i + 4, tail, p, dir, 0.5f, 0.25f, kFullUv,
                     {1.0f, 1.0f, 1.0f, 1.0f});
  }
  // Both pointers are finished with here; the buffers are unlocked before the pass draws from
  // them.
  console::gfx::UnlockVertexBuffer(d.glowBuffer);
  console::gfx::UnlockVertexBuffer(d.sharpBuffer);
  return d;
}

// Places stars in screen pixels, so it switches to screen constants and flushes its batch before
// the world constants return. The walls drawn next in the frame use world coordinates and rely on
// that return.
void DrawSceneStars() {
  SetBlend(kBlendAlphaAdd);
  SetScreenConstants();
  QuadBatchBeginSlot(StarBatch());
  for (int i = 0; i < 60; ++i) {
    // Steps of 211 and 97 share no factor with 1280 and 720, so no two of the 60 stars have the
    // same column or row. Star 7 lands at (197, 679).
    const float x = float((i * 211) % 1280), y = float((i * 97) % 720);
    const float b = 0.3f + 0.7f * float(i % 5) / 4.0f;
    DrawSprite(x, y, x + 1.5f, y + 1.5f, {b, b, 1.0f, 1.0f});
  }
  QuadBatchFlushSlot(StarBatch());
  SetWorldConstants();
}

// The argument is there for the hook's signature and is ignored, so the grid looks the same
// whatever state the pass reports.
void DrawSceneWalls(bool) {
  QuadBatchBeginSlot(LineBatch());
  const Colour grid{0.15f, 0.2f, 0.6f, 0.5f};
  // Steps of 60 are exact in float, so the loop reaches 480 itself: 17 upright lines here and 11
  // level ones below.
  for (float x = -480.0f; x <= 480.0f; x += 60.0f) {
    DrawLine(x, -320.0f, x, 320.0f, 0.75f, 0.0f, grid);
  }
  for (float y = -300.0f; y <= 300.0f; y += 60.0f) {
    DrawLine(-490.0f, y, 490.0f, y, 0.75f, 0.0f, grid);
  }
  const Colour wall{0.6f, 0.7f, 1.0f, 1.0f};
  // Each wall starts where the one before it ended, and the fourth returns to the first corner.
  DrawLine(-495.0f, -330.0f, 495.0f, -330.0f, 2.0f, 2.0f, wall);
  DrawLine(495.0f, -330.0f, 495.0f, 330.0f, 2.0f, 2.0f, wall);
  DrawLine(495.0f, 330.0f, -495.0f, 330.0f, 2.0f, 2.0f, wall);
  DrawLine(-495.0f, 330.0f, -495.0f, -330.0f, 2.0f, 2.0f, wall);
  QuadBatchFlushSlot(LineBatch());
}

// Sets its own constants and blend because the hooks and draws before it leave theirs behind. The
// title is centred, 384 + 512 / 2 = 640, and the icon keeps 44 pixels to the right and bottom
// edges of a 1280 x 720 picture.
void DrawSceneOverlay() {
  SetScreenConstants();
  SetBlend(kBlendAlpha);
  DrawTexturedQuad(384.0f, 24.0f, 512.0f, 128.0f, {1.0f, 1.0f, 1.0f, 1.0f}, TitleTexture());
  DrawTexturedQuad(1140.0f, 580.0f, 96.0f, 96.0f, {1.0f, 1.0f, 1.0f, 1.0f}, AchievementTexture(0));
}

// Hooks with nothing to add get an empty function. The border hook is one of them, since
// DrawSceneWalls already draws the walls along with the grid.
RenderPassHooks SceneHooks() {
  RenderPassHooks h;
  h.drawObjectLists = &DrawSceneObjects;
  h.drawShards = &DrawSceneShards;
  h.drawEntities = &Nothing;
  h.particles = [] { return g_sceneParticles; };
  h.drawStarField = &DrawSceneStars;
  h.waitForGridStep = &Nothing;
  h.drawGrid = &DrawSceneWalls;
  h.drawArenaBorder = &Nothing;
  h.drawFloatingTexts = &Nothing;
  h.drawFrontEnd = &Nothing;
  h.paintCurrentScreen = &Nothing;
  h.drawFrontEndOverlay = &DrawSceneOverlay;
  return h;
}

TEST(ReferenceFrame, PrimitivesAndGlowsMatchTheReference) {
  const kiln::gpu::Image frame = RenderGlFrame([] {
    const TitleData data(BuiltTitleImage());
    // A failed assertion returns from the lambda only, not from the test, so the test still goes
    // on to check the frame. The particle buffers are made after this because they need the
    // device.
    ASSERT_TRUE(MakeDisplay(data, VideoModeInfo{}, STARVANE_GAME_DATA));
    g_sceneParticles = MakeSceneParticles();
    SetRenderPassHooks(SceneHooks());
    ResetFrameState();
    // The pass calls the shards hook only when gameMode is not 0; with 0 the shards would be
    // missing from the picture.
    GetGameFlowState().gameMode = 1;
    GetGameFlowState().gameState = GameState::Playing;
    RenderFrame();
    // The hooks outlive this frame, so the title's own are put back for whatever draws next.
    SetRenderPassHooks(TitleRenderPassHooks());
  });
  ASSERT_FALSE(frame.rgba.empty());
  EXPECT_EQ(CompareWithReference(frame, "primitives", 8, 1000), "");
}

}  // namespace
}  // namespace starvane::testing
