// The render pass's collaborators in the title: the owners' entry points.
#include "game/display/floating_texts.h"
#include "game/display/render_pass.h"
#include "game/effects/background_drawing.h"
#include "game/frontend/front_end_drawing.h"
#include "game/objects/object_drawing.h"
#include "game/second_mode/entity_drawing.h"

namespace starvane {

// Fills a fresh table and returns it by value, so a caller can swap single entries before handing
// it to SetRenderPassHooks.
RenderPassHooks TitleRenderPassHooks() {
  // The struct has no default member values, so a pointer left unassigned here would be
  // indeterminate, not null. A hook added to the struct needs its own line here.
  RenderPassHooks hooks;
  hooks.drawObjectLists = &DrawObjectLists;
  hooks.drawShards = &DrawShards;
  hooks.drawEntities = &DrawEntities;
  hooks.particles = &GetParticleVertexData;
  hooks.drawStarField = &DrawStarField;
  hooks.waitForGridStep = &WaitForGridStep;
  hooks.drawGrid = &DrawGrid;
  hooks.drawArenaBorder = &DrawArenaBorder;
  hooks.drawFloatingTexts = &DrawFloatingTexts;
  hooks.drawFrontEnd = &DrawFrontEnd;
  hooks.paintCurrentScreen = &PaintCurrentScreen;
  hooks.drawFrontEndOverlay = &DrawFrontEndOverlay;
  return hooks;
}

}  // namespace starvane
