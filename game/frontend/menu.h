// The one screen the front end shows: a record holding a list of at most 16 items, the
// remembered cursor of each kind of menu, and the screen's handlers and painter. Opening
// a screen runs its builder, which overwrites the record; there is no stack of screens.
// Main thread only: the game flow steps the menu, the render pass draws it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/core/menu_input.h"

namespace starvane {

using MenuHandler = void (*)(MenuInput* input);
using ScreenPainter = void (*)();
// Writes a zero-terminated text of at most `size` bytes.
using LabelProvider = void (*)(char* buffer, size_t size);

struct MenuItem {
  uint32_t label = 0;  // string id, shown when there is no provider
  MenuHandler handler = nullptr;
  LabelProvider labelProvider = nullptr;
  float gapBefore = 0.0f;  // extra space above the row
  uint8_t isOption = 0;    // left and right run the handler; select runs it silently
};

enum MenuId : uint32_t {
  kMenuSubScreen = 0,  // every sub-screen shares this cursor
  kMenuMain = 1,
  kMenuPause = 2,
  kMenuModeSelect = 3,
  kMenuOptions = 4,
};

constexpr int32_t kMenuItemLimit = 16;
constexpr int32_t kMenuIdCount = 5;

// Menu sounds, primary cue ids.
constexpr int32_t kCueCursorMove = 25;
constexpr int32_t kCueBack = 26;
constexpr int32_t kCueSelect = 27;

struct Menu {
  float drawnTop = 0.0f;  // where the list was drawn last frame; only DrawFrontEnd writes it
  float top = 0.0f;       // requested list top; negative: placed from the list's height
  MenuHandler backHandler = nullptr;
  ScreenPainter painter = nullptr;
  MenuHandler inputHandler = nullptr;  // replaces list navigation when set
  std::array<int32_t, kMenuIdCount> cursors{};
  uint32_t menuId = kMenuSubScreen;
  std::array<MenuItem, kMenuItemLimit> items{};
  int32_t itemCount = 0;
};

Menu& GetMenu();
uint32_t GetMenuId();

// Starts a screen: the list top, the screen's id, painter and handlers, and no items.
// The remembered cursors stay; the caller applies its cursor rule and adds its items.
void BeginScreen(uint32_t menuId, ScreenPainter painter, MenuHandler backHandler,
                 MenuHandler inputHandler);
// Puts the cursor that every sub-screen shares on `entry`.
void SetSubScreenCursor(int32_t entry);
// Appends an item; a 17th is dropped silently.
void AddMenuItem(uint32_t label, MenuHandler handler, LabelProvider labelProvider,
                 uint8_t isOption);

// The front-end and paused states' step: the custom input handler, or list navigation
// when there are items; then the front-end timer rises by one step, up to its cap.
void UpdateMenu(MenuInput* input);
// Cursor moves with their sounds, then one of select, back, or left/right on an option.
void NavigateMenu(MenuInput* input);

}  // namespace starvane
