// Key names and key binds.
#include <gtest/gtest.h>

#include "kiln/ui/key_binds.h"
#include "kiln/ui/key_names.h"

namespace kiln::ui {
namespace {

TEST(KeyNamesTest, NamesKeyPositions) {
  struct Case {
    const char* name;
    SDL_Scancode scancode;
  };
  // Letter case does not matter, and GRAVE answers to "Backtick".
  const Case cases[] = {
      {"F3", SDL_SCANCODE_F3},
      {"f12", SDL_SCANCODE_F12},
      {"Backtick", SDL_SCANCODE_GRAVE},
      {"BACKTICK", SDL_SCANCODE_GRAVE},
      {"A", SDL_SCANCODE_A},
      {"z", SDL_SCANCODE_Z},
      {"0", SDL_SCANCODE_0},
      {"9", SDL_SCANCODE_9},
      {"PageDown", SDL_SCANCODE_PAGEDOWN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyFromName(c.name), c.scancode) << c.name;
  }
  // Function keys stop at F12 and take no leading zero, and a name must match as a whole: "AB" is
  // not read as "A", nor is SDL's own "Grave" known.
  for (const char* unknown : {"", "F0", "F13", "F01", "Fx", "AB", "Grave", "!"}) {
    EXPECT_FALSE(KeyFromName(unknown)) << unknown;
  }
}

KeyEvent Press(SDL_Scancode scancode, bool repeat = false) {
  KeyEvent event;
  event.scancode = scancode;
  event.repeat = repeat;
  return event;
}

TEST(KeyBindsTest, PressRunsTheBindAndMarksTheEventHandled) {
  int runs = 0;
  // Binds outlive the test that registers them, and this action refers to a local variable, so the
  // bind must be removed before the test returns.
  ASSERT_TRUE(RegisterBind("bind_test", "F3", "Test", [&] { ++runs; }));

  KeyEvent press = Press(SDL_SCANCODE_F3);
  ProcessKeyEvent(press);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(press.handled);

  // A held key's repeats and other keys run nothing and stay unhandled.
  for (KeyEvent other : {Press(SDL_SCANCODE_F3, true), Press(SDL_SCANCODE_F4)}) {
    // The loop variable is a copy, so each event starts unhandled and shows only what this call
    // did to it.
    ProcessKeyEvent(other);
    EXPECT_FALSE(other.handled);
  }
  EXPECT_EQ(runs, 1);

  UnregisterBind("bind_test");
  KeyEvent after = Press(SDL_SCANCODE_F3);
  ProcessKeyEvent(after);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(after.handled);
}

// The name identifies a bind, not its key: after the second call F3 runs nothing and F7 runs the
// new action, so one UnregisterBind clears up.
TEST(KeyBindsTest, RegisteringANameAgainReplacesItsBind) {
  int first = 0;
  int second = 0;
  ASSERT_TRUE(RegisterBind("bind_test", "F3", "Test", [&] { ++first; }));
  ASSERT_TRUE(RegisterBind("bind_test", "F7", "Test", [&] { ++second; }));
  for (SDL_Scancode key : {SDL_SCANCODE_F3, SDL_SCANCODE_F7}) {
    KeyEvent press = Press(key);
    ProcessKeyEvent(press);
  }
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  UnregisterBind("bind_test");
}

TEST(KeyBindsTest, AnUnknownKeyIsRefused) {
  EXPECT_FALSE(RegisterBind("bind_test", "Hyper", "Test", [] {}));
}

// The action removes its bind while ProcessKeyEvent is still running it, so the dispatch must cope
// with the bind going away under it. The second press finds nothing, which leaves the count at 1.
TEST(KeyBindsTest, AnActionMayUnregisterItsOwnBind) {
  int runs = 0;
  ASSERT_TRUE(RegisterBind("bind_test", "F3", "Test", [&] {
    ++runs;
    UnregisterBind("bind_test");
  }));
  for (int i = 0; i < 2; ++i) {
    KeyEvent press = Press(SDL_SCANCODE_F3);
    ProcessKeyEvent(press);
  }
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace kiln::ui
