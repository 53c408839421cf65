// The tuning of the background grid: its lattice and line colours, the forces of its step
// and its drawing, bound once at start-up from the title data.
#pragma once

#include "game/core/title_data.h"

namespace starvane {

struct GridTuning {
  // Lattice: column j lies at ((j x latticeScale) x columnStep - 1) x arenaMaxX, likewise rows.
  float latticeScale = 0.0f;  // also the push of one shot
  float columnStep = 0.0f;
  float rowStep = 0.0f;
  // The arena's bounds: the lattice's extent and the clamp thresholds of a step.
  float arenaMinX = 0.0f;
  float arenaMaxX = 0.0f;
  float arenaMinY = 0.0f;
  float arenaMaxY = 0.0f;  // also the numerator of the repel factor
  float clampMinX = 0.0f;  // the values a clamped coordinate takes
  float clampMaxX = 0.0f;
  float clampMinY = 0.0f;
  float clampMaxY = 0.0f;
  // Line colours by line number & 3: entry 0 sets every fourth line apart.
  float lineRG = 0.0f;
  float blue0 = 0.0f;
  float blue1 = 0.0f;
  float blue2 = 0.0f;
  float alpha0 = 0.0f;
  float alpha1 = 0.0f;
  float lineTexLow = 0.0f;
  float lineTexHigh = 0.0f;
  // Forces.
  float attractorReach = 0.0f;  // also the ship push's squared radius
  float attractorCap = 0.0f;
  float attractorCapValue = 0.0f;
  float repelCap = 0.0f;
  float repelCapValue = 0.0f;
  float spawnPull = 0.0f;
  float bombPush = 0.0f;
  float shipPush = 0.0f;  // the ship push's numerator and the shot query's half size
  // Springs: v = (v + stiffness x (coupling x neighbours' displacement - own)) x damping.
  float stiffness = 0.0f;
  float coupling = 0.0f;
  float damping = 0.0f;
  float stepScale = 0.0f;
  // Drawing.
  float fadeRate = 0.0f;
  float drawThreshold = 0.0f;
  float wallWidthA = 0.0f;
  Colour wallColourA;
  float wallWidthB = 0.0f;
  Colour wallColourB;
};
GridTuning BindGridTuning(const TitleData& data);
void SetGridTuning(const GridTuning& tuning);
const GridTuning& GetGridTuning();

}  // namespace starvane
