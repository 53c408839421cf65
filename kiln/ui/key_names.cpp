/*
 * Resolves a key name in two steps: a search of the table of spelled-out names, then arithmetic on
 * the scancode runs for letters, digits and function keys.
 */
#include "kiln/ui/key_names.h"

#include <array>
#include <string>

#include "kiln/base/string_util.h"

namespace kiln::ui {
namespace {

struct NamedKey {
  std::string_view name;
  SDL_Scancode scancode;
};

constexpr std::array kNamedKeys = {
    NamedKey{"Backtick", SDL_SCANCODE_GRAVE},
    NamedKey{"Escape", SDL_SCANCODE_ESCAPE},
    NamedKey{"Tab", SDL_SCANCODE_TAB},
    NamedKey{"Space", SDL_SCANCODE_SPACE},
    NamedKey{"Enter", SDL_SCANCODE_RETURN},
    NamedKey{"Backspace", SDL_SCANCODE_BACKSPACE},
    NamedKey{"Insert", SDL_SCANCODE_INSERT},
    NamedKey{"Delete", SDL_SCANCODE_DELETE},
    NamedKey{"Home", SDL_SCANCODE_HOME},
    NamedKey{"End", SDL_SCANCODE_END},
    NamedKey{"PageUp", SDL_SCANCODE_PAGEUP},
    NamedKey{"PageDown", SDL_SCANCODE_PAGEDOWN},
    NamedKey{"Up", SDL_SCANCODE_UP},
    NamedKey{"Down", SDL_SCANCODE_DOWN},
    NamedKey{"Left", SDL_SCANCODE_LEFT},
    NamedKey{"Right", SDL_SCANCODE_RIGHT},
    NamedKey{"Minus", SDL_SCANCODE_MINUS},
    NamedKey{"Equals", SDL_SCANCODE_EQUALS},
    NamedKey{"LeftBracket", SDL_SCANCODE_LEFTBRACKET},
    NamedKey{"RightBracket", SDL_SCANCODE_RIGHTBRACKET},
    NamedKey{"Backslash", SDL_SCANCODE_BACKSLASH},
    NamedKey{"Semicolon", SDL_SCANCODE_SEMICOLON},
    NamedKey{"Apostrophe", SDL_SCANCODE_APOSTROPHE},
    NamedKey{"Comma", SDL_SCANCODE_COMMA},
    NamedKey{"Period", SDL_SCANCODE_PERIOD},
    NamedKey{"Slash", SDL_SCANCODE_SLASH},
    NamedKey{"Pause", SDL_SCANCODE_PAUSE},
    NamedKey{"ScrollLock", SDL_SCANCODE_SCROLLLOCK},
    NamedKey{"PrintScreen", SDL_SCANCODE_PRINTSCREEN},
};

// SDL numbers the letters, the digits 1 to 9 then 0, and F1 to F12 in runs.
std::optional<SDL_Scancode> FromRun(std::string_view name) {
  // The name must be lower case and not empty: KeyFromName sees to both, and name[0] is read below
  // without a check.
  if (name.size() == 1) {
    char c = name[0];
    if (c >= 'a' && c <= 'z') {
      return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'a'));
    }
    if (c >= '1' && c <= '9') {
      // '3' gives SDL_SCANCODE_1 + 2, which is SDL_SCANCODE_3.
      return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (c - '1'));
    }
    // Handled apart because 0 follows 9 in SDL's run; the offset from '1' would be -1 and land on
    // another key.
    if (c == '0') {
      return SDL_SCANCODE_0;
    }
    return std::nullopt;
  }
  // A lone "f" was already taken as the letter, so at least one character follows here. The length
  // limit keeps the number to two digits.
  if (name[0] == 'f' && name.size() <= 3) {
    int number = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') {
        return std::nullopt;
      }
      number = number * 10 + (c - '0');
    }
    // "f12" builds 1, then 12, and gives F1 + 11. "f13" is out of range, and the test on name[1]
    // refuses a leading zero as in "f05".
    if (number >= 1 && number <= 12 && name[1] != '0') {
      return static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + (number - 1));
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<SDL_Scancode> KeyFromName(std::string_view name) {
  if (name.empty()) {
    return std::nullopt;
  }
  for (const NamedKey& key : kNamedKeys) {
    if (string::ascii_equal_case(key.name, name)) {
      return key.scancode;
    }
  }
  // The lowered text is needed only during this call, since FromRun returns a scancode and keeps
  // no view of it.
  return FromRun(string::to_lower_ascii(name));
}

}  // namespace kiln::ui
