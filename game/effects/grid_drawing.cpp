// The grid's lines, faded in and out by their width, and the arena walls.
#include <cmath>

#include "console/gfx/gfx_types.h"
#include "game/display/display_device.h"
#include "game/display/primitives.h"
#include "game/display/quad_batch.h"
#include "game/display/vertex2d.h"
#include "game/effects/background_drawing.h"
#include "game/effects/grid.h"
#include "game/effects/grid_drawing.h"
#include "game/effects/grid_quads.h"
#include "game/effects/grid_tuning.h"
#include "game/effects/simd_path.h"

namespace starvane {
namespace {

// Doubles as the line half width, so the lines grow from nothing and shrink away instead of
// changing colour.
float fade = 0.0f;
uint32_t bufferIndex = 0;

// A line of half width w along the segment; a segment of no length gives a quad of no
// area at its start.
STARVANE_INLINE void WriteLineQuad(Vertex2D* v, const GridPoint& s, const GridPoint& e, float w) {
  const float dx = e.x - s.x, dy = e.y - s.y;
  const float length = std::sqrt(std::fma(dy, dy, dx * dx));
  float a = 0.0f, b = 0.0f;
  // Skips the division for coinciding end points; a and b stay 0 and all four corners fall on that
  // point.
  if (length > 0.0f) {
    const float k = 1.0f / length;
    a = k * dx * w;
    b = k * dy * w;
  }
  // (a, b) is the direction scaled to w, and each end moves sideways by it. From (0, 0) to (10, 0)
  // with w 0.5, a is 0.5 and b is 0, giving (0, 0.5), (0, -0.5), (10, -0.5) and (10, 0.5).
  v[0].x = s.x - b, v[0].y = s.y + a;
  v[1].x = s.x + b, v[1].y = s.y - a;
  v[2].x = e.x + b, v[2].y = e.y - a;
  v[3].x = e.x - b, v[3].y = e.y + a;
}

void DrawLines(float w) {
  // Switches to the buffer that the previous draw did not use, so the vertices last handed to the
  // device are not overwritten now.
  bufferIndex = 1 - bufferIndex;
  console::gfx::VertexBuffer* buffer = GridVertexBuffer(bufferIndex);
  auto* v = static_cast<Vertex2D*>(console::gfx::LockVertexBuffer(buffer, 0, 0, 0));
  const GridPoint* points = GridPoints();
  RunOnBestPath([&]() STARVANE_INLINE_LAMBDA {
    ForEachGridQuad([&](int32_t quad, const GridSegment& segment) STARVANE_INLINE_LAMBDA {
      // Only positions are written; texture coordinates and colours stay as MakeGrid filled them.
      // Each quad owns the four vertices from 4 * quad on, so the visiting order does not matter.
      WriteLineQuad(v + 4 * quad, points[segment.start], points[segment.end], w);
    });
  });
  console::gfx::UnlockVertexBuffer(buffer);
  console::gfx::Device* device = GetDevice();
  console::gfx::SetStreamSource(device, 0, buffer, 0, kVertex2DStride);
  console::gfx::DrawVertices(device, console::gfx::kPrimitiveQuadList, 0, 4 * kGridQuads);
}

void DrawWalls(const GridTuning& t) {
  QuadBatch& batch = LineBatch();
  QuadBatchBeginSlot(batch);
  for (int32_t k = 0; k < GridWallCount(); ++k) {
    const GridWall& w = GridWalls()[k];
    DrawLine(w.x0, w.y0, w.x1, w.y1, t.wallWidthA, 0.0f, t.wallColourA);
    DrawLine(w.x0, w.y0, w.x1, w.y1, t.wallWidthB, 1.0f, t.wallColourB);
  }
  QuadBatchFlushSlot(batch);
}

}  // namespace

void DrawGrid(bool playing) {
  const GridTuning& t = GetGridTuning();
  const float target = playing ? 1.0f : 0.0f;
  // Moves a fixed share of the remaining gap per call: at a rate of 0.1 it goes 0, 0.1, 0.19. The
  // speed therefore follows the number of calls, not elapsed time.
  fade = std::fma(target - fade, t.fadeRate, fade);
  // Below the threshold the lines are skipped and the buffers do not switch, but the walls are
  // still drawn.
  if (fade > t.drawThreshold) {
    DrawLines(fade);
  }
  DrawWalls(t);
}

float GridFade() {
  return fade;
}

uint32_t GridBufferIndex() {
  return bufferIndex;
}

void ResetGridDrawing() {
  fade = 0.0f;
  bufferIndex = 0;
}

}  // namespace starvane
