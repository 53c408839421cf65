/*
 * Holds the one screen record and turns presses into cursor moves and handler calls. A builder
 * calls BeginScreen first, since it empties the list, then sets the cursor and adds items.
 * UpdateMenu passes the input to the screen's own input handler or to NavigateMenu, and the
 * handler that runs may build the next screen over the record.
 */
#include "game/frontend/menu.h"

#include "game/core/game_flow_state.h"
#include "game/frontend/front_end_tuning.h"
#include "sound/engine/sound_system.h"

namespace starvane {
namespace {

Menu menu;

// Up then down, each on the result of the one before. Two items neither wrap nor sound
// at their ends; one item never moves.
void MoveCursor(int32_t& cursor, int32_t count, uint32_t pressed) {
  if ((pressed & kMenuUp) != 0) {
    if (count == 1) {
      cursor = 0;
    } else if (count == 2) {
      if (cursor != 0) {
        cursor = 0;
        PlayPrimaryCue(kCueCursorMove);
      }
    } else {
      // Adding count first keeps the remainder from going negative: from 0 in a list of 5, (0 + 5
      // - 1) % 5 gives 4, the last row.
      cursor = (cursor + count - 1) % count;
      PlayPrimaryCue(kCueCursorMove);
    }
  }
  if ((pressed & kMenuDown) != 0) {
    if (count == 1) {
      cursor = 0;
    } else if (count == 2) {
      if (cursor != 1) {
        cursor = 1;
        PlayPrimaryCue(kCueCursorMove);
      }
    } else {
      cursor = (cursor + 1) % count;
      PlayPrimaryCue(kCueCursorMove);
    }
  }
}

}  // namespace

Menu& GetMenu() {
  return menu;
}

uint32_t GetMenuId() {
  return menu.menuId;
}

void BeginScreen(uint32_t menuId, ScreenPainter painter, MenuHandler backHandler,
                 MenuHandler inputHandler) {
  menu.top = GetFrontEndTuning().listTop;
  menu.menuId = menuId;
  menu.painter = painter;
  menu.backHandler = backHandler;
  menu.inputHandler = inputHandler;
  menu.items = {};
  menu.itemCount = 0;
}

void SetSubScreenCursor(int32_t entry) {
  menu.cursors[kMenuSubScreen] = entry;
}

void AddMenuItem(uint32_t label, MenuHandler handler, LabelProvider labelProvider,
                 uint8_t isOption) {
  if (menu.itemCount >= kMenuItemLimit) {
    return;
  }
  menu.items[static_cast<size_t>(menu.itemCount)] =
      MenuItem{label, handler, labelProvider, 0.0f, isOption};
  ++menu.itemCount;
}

void UpdateMenu(MenuInput* input) {
  if (menu.inputHandler != nullptr) {
    menu.inputHandler(input);
  } else if (menu.itemCount > 0) {
    NavigateMenu(input);
  }
  const FrontEndTuning& tuning = GetFrontEndTuning();
  GameFlowState& flow = GetGameFlowState();
  float raised = flow.frontEndTimer + tuning.step;
  // A sum above 1.0 is replaced by fadeCap, not by 1.0 itself.
  flow.frontEndTimer = raised <= 1.0f ? raised : tuning.fadeCap;
}

void NavigateMenu(MenuInput* input) {
  const int32_t count = menu.itemCount;
  if (count <= 0 || menu.menuId >= kMenuIdCount) {
    return;
  }
  int32_t& cursor = menu.cursors[menu.menuId];
  // Cursors outlive their lists, so a remembered 4 in a list of 3 restarts at 0 before it is used
  // as an index.
  if (cursor >= count || cursor < 0) {
    cursor = 0;
  }
  // Moves first, so down and A in the same step select the row just reached.
  MoveCursor(cursor, count, input->pressed);

  // A copy: the handler may build another screen over the items.
  const MenuItem item = menu.items[static_cast<size_t>(cursor)];
  if ((input->pressed & (kMenuStart | kMenuA)) != 0) {
    if (item.handler == nullptr) {
      return;
    }
    if (item.isOption == 0) {
      // An item that shares the screen's back handler, such as No or Done, sounds like back.
      // Options stay silent here because their handlers play their own cue.
      PlayPrimaryCue(item.handler == menu.backHandler ? kCueBack : kCueSelect);
    }
    item.handler(input);
  } else if ((input->pressed & kMenuBack) != 0) {
    if (menu.backHandler == nullptr) {
      return;
    }
    PlayPrimaryCue(kCueBack);
    menu.backHandler(input);
  } else if ((input->pressed & (kMenuLeft | kMenuRight)) != 0) {
    if (item.isOption != 0 && item.handler != nullptr) {
      item.handler(input);
    }
  }
}

}  // namespace starvane
