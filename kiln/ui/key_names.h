// The names keys go by in key binds: "F1" to "F12", "A" to "Z", "0" to "9", "Backtick",
// "Escape", "Tab", "Space", "Enter", "Backspace", "Insert", "Delete", "Home", "End",
// "PageUp", "PageDown", "Up", "Down", "Left", "Right", "Minus", "Equals", "LeftBracket",
// "RightBracket", "Backslash", "Semicolon", "Apostrophe", "Comma", "Period", "Slash",
// "Pause", "ScrollLock", "PrintScreen". Names match ignoring letter case; they name key
// positions, so "Backtick" is the key left of "1" on any layout.
#pragma once

#include <optional>
#include <string_view>

#include <SDL.h>

namespace kiln::ui {

std::optional<SDL_Scancode> KeyFromName(std::string_view name);

}  // namespace kiln::ui
