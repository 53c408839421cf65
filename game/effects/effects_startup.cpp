// The start-up entry points of the particles, the star field and the grid: their tuning
// bound from the title data (a missing or ill-typed entry stops start-up naming it), then
// the pool and the grid made on the title's device, the stars seeded, the worker started.
#include <fmt/format.h>

#include "game/core/startup_failure.h"
#include "game/core/title_image.h"
#include "game/display/display_device.h"
#include "game/effects/effects.h"
#include "game/effects/effects_tuning.h"
#include "game/effects/grid.h"
#include "game/effects/grid_tuning.h"
#include "game/effects/grid_worker.h"
#include "game/effects/particle_pulls.h"
#include "game/effects/particles.h"
#include "game/effects/star_field.h"

namespace starvane {

void InitParticles() {
  try {
    SetParticleTuning(BindParticleTuning(GetTitleData()));
    SetEmitterTuning(BindEmitterTuning(GetTitleData()));
    SetParticlePullTuning(BindParticlePullTuning(GetTitleData()));
  } catch (const TitleDataError& error) {
    ReportStartupFailure(fmt::format("The particles' title data cannot be used: {}", error.what()));
    return;
  }
  MakeParticlePool(GetDevice());
}

void InitStarField() {
  try {
    SetStarFieldTuning(BindStarFieldTuning(GetTitleData()));
  } catch (const TitleDataError& error) {
    ReportStartupFailure(
        fmt::format("The star field's title data cannot be used: {}", error.what()));
    return;
  }
  ResetStarField();
}

void InitGrid() {
  try {
    SetGridTuning(BindGridTuning(GetTitleData()));
  } catch (const TitleDataError& error) {
    ReportStartupFailure(fmt::format("The grid's title data cannot be used: {}", error.what()));
    return;
  }
  if (MakeGrid(GetDevice())) {
    StartGridWorker();
  }
}

}  // namespace starvane
