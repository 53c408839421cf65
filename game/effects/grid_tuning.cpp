/*
 * Reads the grid's numbers from the title data into one record and keeps the single copy that the
 * grid code shares. BindGridTuning only builds a value; nothing takes effect until SetGridTuning
 * stores it. Until then the numbers are zero, so the store has to come before MakeGrid and before
 * the worker's first step.
 */
#include "game/effects/grid_tuning.h"

namespace starvane {
namespace {

GridTuning tuning;

}  // namespace

GridTuning BindGridTuning(const TitleData& data) {
  // The bounds mirror these halves about the origin: a half width of 100 gives -100 to 100. The
  // clamp values are read separately and do not follow from them.
  const float halfWidth = data.GetFloat("arena.half_width");
  const float halfHeight = data.GetFloat("arena.half_height");
  // Some keys carry names from elsewhere, such as stars.base_bright for stiffness and
  // stars.twinkle_gain for attractorCap, so editing such an entry also changes the grid's forces.
  // The initialisers must keep the struct's declaration order.
  return GridTuning{
      .latticeScale = data.GetFloat("grid.lattice_scale"),
      .columnStep = data.GetFloat("grid.column_step"),
      .rowStep = data.GetFloat("grid.row_step"),
      .arenaMinX = -halfWidth,
      .arenaMaxX = halfWidth,
      .arenaMinY = -halfHeight,
      .arenaMaxY = halfHeight,
      .clampMinX = data.GetFloat("grid.clamp_min_x"),
      .clampMaxX = data.GetFloat("grid.clamp_max_x"),
      .clampMinY = data.GetFloat("grid.clamp_min_y"),
      .clampMaxY = data.GetFloat("grid.clamp_max_y"),
      .lineRG = data.GetFloat("grid.line_rg"),
      .blue0 = data.GetFloat("grid.blue_0"),
      .blue1 = data.GetFloat("grid.blue_1"),
      .blue2 = data.GetFloat("grid.blue_2"),
      .alpha0 = data.GetFloat("grid.alpha_0"),
      .alpha1 = data.GetFloat("grid.alpha_1"),
      .lineTexLow = data.GetFloat("lines.uv_low"),
      .lineTexHigh = data.GetFloat("lines.uv_high"),
      .attractorReach = data.GetFloat("grid.ship_push_radius_sq"),
      .attractorCap = data.GetFloat("stars.twinkle_gain"),
      .attractorCapValue = data.GetFloat("grid.attractor_cap_value"),
      .repelCap = data.GetFloat("grid.repel_cap"),
      .repelCapValue = data.GetFloat("grid.repel_cap_value"),
      .spawnPull = data.GetFloat("grid.spawn_pull"),
      .bombPush = data.GetFloat("grid.bomb_push"),
      .shipPush = data.GetFloat("shared.image_tuning_float"),
      .stiffness = data.GetFloat("stars.base_bright"),
      .coupling = data.GetFloat("grid.coupling"),
      .damping = data.GetFloat("grid.damping"),
      .stepScale = data.GetFloat("grid.step_scale"),
      .fadeRate = data.GetFloat("grid.fade_rate"),
      .drawThreshold = data.GetFloat("grid.draw_threshold"),
      .wallWidthA = data.GetFloat("grid.wall_width_a"),
      .wallColourA = data.GetColour("grid.wall_colour_a"),
      .wallWidthB = data.GetFloat("grid.wall_width_b"),
      .wallColourB = data.GetColour("grid.wall_colour_b"),
  };
}

// Copies the value in without a lock, so it must not run while the worker is stepping.
void SetGridTuning(const GridTuning& value) {
  tuning = value;
}

// The reference stays valid and shows whatever a later SetGridTuning stores.
const GridTuning& GetGridTuning() {
  return tuning;
}

}  // namespace starvane
