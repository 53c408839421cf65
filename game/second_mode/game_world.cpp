/*
 * Drives the second mode from start-up through each frame. InitGameWorld binds and installs the
 * tuning before SetUpGameWorld builds the shapes from it. StartGameWorld puts a new craft into
 * emptied lists, and UpdateGameWorld then runs the spawner, the entity step and the sound slots in
 * that order. The displayed values are copies, refreshed at the end of the frame from the craft.
 */
#include "game/second_mode/game_world.h"

#include <fmt/format.h>

#include "game/core/circle_segments.h"
#include "game/core/frame_step.h"
#include "game/core/startup_failure.h"
#include "game/core/title_image.h"
#include "game/display/display_mode.h"
#include "game/second_mode/craft.h"
#include "game/second_mode/entity_step.h"
#include "game/second_mode/game_events.h"
#include "game/second_mode/second_mode_tuning.h"
#include "game/second_mode/spawner.h"
#include "game/second_mode/world_state.h"

namespace starvane {

void InitGameWorld() {
  try {
    SetSecondModeTuning(BindSecondModeTuning(GetTitleData(), GetDisplayMode().wideScreen != 0));
  } catch (const TitleDataError& error) {
    ReportStartupFailure(
        fmt::format("The second mode's title data cannot be used: {}", error.what()));
    // SetUpGameWorld reads the installed tuning, so it must not run after a failed binding.
    return;
  }
  SetUpGameWorld();
}

void SetUpGameWorld() {
  const WorldTuning& w = GetSecondModeTuning().world;
  WorldFrameStep = GetFrameStep();
  BombFlash = 0;
  ClearSoundSlots();
  BuildCircleSegments(CircleTable24, w.wellShapeRadius, w.fullTurn, w.wellShapeAngleScale,
                      AnglePrecision::kDouble);
  BuildCircleSegments(CircleTable12, w.swarmerShapeRadius, w.fullTurn, w.swarmerShapeAngleScale,
                      AnglePrecision::kDouble);
  BuildCraftShapes();
}

void UpdateGameWorld() {
  EntityLists& lists = GetEntityLists();
  if (lists.craft != nullptr) {
    UpdateEntitySpawner();
  }
  UpdateAndCollideEntities(lists);
  // Follows the entity step because gravity wells claim their slots in Update.
  UpdateSoundSlots();
  if (const Craft* craft = lists.craft) {
    HudLives = craft->lives;
    HudBombs = craft->bombs;
    HudScore = craft->score;
  } else {
    // Without a craft, the displayed bombs and score keep their last values.
    HudLives = 0;
  }
}

void StartGameWorld() {
  EntityLists& lists = GetEntityLists();
  ClearEntityLists(lists);
  Craft* craft = new Craft;
  lists.craft = craft;
  AddEntity(lists, craft);
  PlayGameEventSound(EventGameStart);
  // These zeros stand until the next UpdateGameWorld copies the craft's own values.
  HudScore = 0;
  HudBombs = 0;
  HudLives = 0;
  SpawnPause = 0;
  const WorldTuning& w = GetSecondModeTuning().world;
  WorldDrawScale = GetDisplayMode().wideScreen == 0 ? w.drawScaleNormal : w.drawScaleAlternate;
  ResetEntitySpawner();
}

void ClearGameWorld() {
  ClearEntityLists(GetEntityLists());
  ResetEntitySpawner();
}

}  // namespace starvane
