// The first mode's start-up step: its tuning, the spawn director's and the enemies' from
// the title data, then its grids.
#include <fmt/format.h>

#include "game/core/startup_failure.h"
#include "game/core/title_image.h"
#include "game/objects/enemy_tuning.h"
#include "game/objects/object_tuning.h"
#include "game/objects/object_world.h"
#include "game/objects/spawn_tuning.h"

namespace starvane {

void InitObjectGrids() {
  try {
    SetObjectTuning(BindObjectTuning(GetTitleData()));
    SetSpawnTuning(BindSpawnTuning(GetTitleData()));
    SetEnemyTuning(BindEnemyTuning(GetTitleData()));
  } catch (const TitleDataError& error) {
    ReportStartupFailure(
        fmt::format("The first mode's title data cannot be used: {}", error.what()));
    return;
  }
  ObjectWorld& world = GetObjectWorld();
  world.Reset();
  if (!world.InitGrids()) {
    ReportStartupFailure("There is no room for the object grids");
  }
}

}  // namespace starvane
