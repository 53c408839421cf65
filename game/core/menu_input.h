// Menu actions: the controls every state step and menu handler reads, as bits held this
// frame and bits newly pressed, with the controller that pressed START or A.
#pragma once

#include <cstdint>

#include "game/core/title_data.h"

namespace starvane {

enum MenuAction : uint32_t {
  kMenuStart = 0x1,
  kMenuA = 0x2,
  kMenuUp = 0x4,
  kMenuDown = 0x8,
  kMenuLeft = 0x10,
  kMenuRight = 0x20,
  kMenuBack = 0x40,  // BACK or B
  kMenuLB = 0x80,
  kMenuRB = 0x100,
  kMenuLT = 0x200,
  kMenuRT = 0x400,
  kMenuX = 0x800,
  kMenuY = 0x1000,
};

struct MenuInput {
  int32_t controller = -1;  // the last polled controller holding START or A; -1 none
  uint32_t held = 0;
  uint32_t pressed = 0;
};

struct MenuTuning {
  float pressThreshold = 0.0f;     // a value above it is pressed
  float negativeThreshold = 0.0f;  // an axis below it points the negative way
};
MenuTuning BindMenuTuning(const TitleData& data);
void SetMenuTuning(const MenuTuning& tuning);

// The menu actions held on `controller` (0 when there is no such record).
uint32_t ReadMenuActions(int32_t controller);

// Held bits and the MenuInput controller from the controllers the game flow polls in
// this state: the playing one in a game, else the claimed one, else all four in order.
MenuInput GatherMenuInput();

}  // namespace starvane
